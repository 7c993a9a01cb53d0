#include "OrviCore/Canvas/PictureBox.h"
#include "OrviCore/Canvas/PlacementHandle.h"
#include "OrviCore/Canvas/StickerSnap.h"
#include "OrviCore/Canvas/TextWriting.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvi;
using orvi::fixtures::at;
using RevisionWire::FrameStyle;
using RevisionWire::TextFont;

TEST(StickerSnap, Angle) {
    const struct {
        float degrees;
        std::optional<float> snapped;
    } cases[] = {{84, 90},
                 {83.9f, std::nullopt},
                 {358, 0},
                 {-3, 0},
                 {45, std::nullopt},
                 {725, 0},
                 {135, std::nullopt},
                 {186, 180},
                 {-84, 270},
                 {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
                 {std::numeric_limits<float>::infinity(), std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(StickerSnap::angle(c.degrees), c.snapped) << c.degrees;
    }
}

TEST(StickerSnap, CentreAndGuides) {
    EXPECT_EQ(StickerSnap::centre(NormalizedPoint{0.52f, 0.7f, 0.5f, 30}), at(0.5f, 0.7f));
    EXPECT_EQ(StickerSnap::lines(at(0.52f, 0.7f)), (StickerSnap::Lines{true, false}));
    EXPECT_TRUE(StickerSnap::lines(at(0.52f, 0.7f)).any());
    EXPECT_EQ(StickerSnap::lines(at(0.5f, 0.5f)), (StickerSnap::Lines{true, true}));
    EXPECT_EQ(StickerSnap::lines(at(0.526f, 0.474f)), (StickerSnap::Lines{false, false}));
    EXPECT_FALSE(StickerSnap::lines(at(0.526f, 0.474f)).any());
    EXPECT_EQ(StickerSnap::centre(at(0.526f, 0.474f)), at(0.526f, 0.474f));
}

TEST(StickerSnap, SnappedSticker) {
    const auto far = fixtures::sticker("s", at(0.51f, 0.3f), 0.4f, 1, 400);
    const auto held = StickerSnap::snapped(*far);
    EXPECT_EQ(held.rotationDegrees, 400); // 40 after reduction: not near a right angle, kept as is
    EXPECT_EQ(held.center, at(0.5f, 0.3f));
    EXPECT_EQ(held.stickerID, "s");
    EXPECT_EQ(held.width, 0.4f);
    EXPECT_EQ(StickerSnap::snapped(*fixtures::sticker("s", at(0.2f, 0.2f), 0.4f, 1, 365)).rotationDegrees, 0);
}

TEST(PlacementHandle, Transform) {
    const auto turned = PlacementHandle::transform({0, 0}, {10, 0}, {0, 20}, 5);
    ASSERT_TRUE(turned);
    EXPECT_FLOAT_EQ(turned->scale, 2);
    EXPECT_FLOAT_EQ(turned->turn, 90);
    const auto wrapped = PlacementHandle::transform({0, 0}, {-10, 0.001f}, {-10, -0.001f}, 5);
    EXPECT_NEAR(wrapped->turn, 0.011459f, 1e-4);
    EXPECT_FALSE(PlacementHandle::transform({0, 0}, {4, 0}, {10, 0}, 5));
    EXPECT_FALSE(PlacementHandle::transform({0, 0}, {10, 0}, {0, 4}, 5));
    EXPECT_FALSE(
        PlacementHandle::transform({0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {10, 0}, 5));
}

TEST(TextWriting, Written) {
    TextWriting writing{"t", "Hi", TextFont::unspecified, 0xFF112233, 0xFF336699, 0.5f};
    const auto stored = writing.written();
    EXPECT_EQ(stored.text, "Hi");
    EXPECT_EQ(stored.font, TextFont::classic);
    EXPECT_EQ(stored.textARGB, 0xFF112233u);
    EXPECT_EQ(stored.backgroundARGB, 0x80336699u);
    writing.boxOpacity = 1.2f;
    EXPECT_EQ(writing.written().backgroundARGB, 0xFF336699u);
    writing.boxOpacity = -1;
    EXPECT_EQ(writing.written().backgroundARGB, 0x00336699u);
    writing.backgroundARGB = std::nullopt;
    EXPECT_EQ(writing.written().backgroundARGB, std::nullopt);
}

TEST(TextWriting, ReopeningRoundTrips) {
    const auto picture = fixtures::sticker("pic");
    EXPECT_EQ(TextWriting::reopening(*picture),
              (TextWriting{"pic", "", TextFont::classic, 0xFF1B1B1F, std::nullopt, 1}));

    for (uint32_t alpha : {0u, 1u, 0x80u, 0xFEu, 0xFFu}) {
        const WrittenText text("Hello", TextFont::script, 0xFF000000, alpha << 24 | 0x336699);
        const auto sticker = Sticker::make("k", "u", "d", "img", at(0.5f, 0.5f), 0.4f, 0, 2, text, {}, {});
        const auto writing = TextWriting::reopening(*sticker);
        EXPECT_EQ(writing.backgroundARGB, 0xFF336699u);
        EXPECT_EQ(writing.written(), text) << alpha;
    }
    const WrittenText bare("x", TextFont::pixel, 0xFF00FF00, std::nullopt);
    const auto plain = Sticker::make("k", "u", "d", "img", at(0.5f, 0.5f), 0.4f, 0, 2, bare, {}, {});
    EXPECT_EQ(TextWriting::reopening(*plain).boxOpacity, 1);
    EXPECT_EQ(TextWriting::reopening(*plain).written(), bare);
}

TEST(PictureBox, Covering) {
    EXPECT_EQ(PictureBox::covering(0, 0, 100, 100, 2), (PictureBox{0, 25, 100, 75}));
    EXPECT_EQ(PictureBox::covering(0, 0, 100, 100, 0.5f), (PictureBox{25, 0, 75, 100}));
    EXPECT_EQ(PictureBox::covering(10, 20, 100, 50, 0), (PictureBox{10, 20, 110, 70}));
    const PictureBox box{25, 0, 75, 100};
    EXPECT_EQ(box.width(), 50);
    EXPECT_EQ(box.height(), 100);
    EXPECT_EQ(box.rect(), (PictureBox::Rect{25, 0, 50, 100}));
}

TEST(PictureBox, WithinAFramedCanvas) {
    const auto plain = pictureWithin(ImageFrame(0xFF000000, 0.05f, 0.3f, FrameStyle::plain), 1000, 1000);
    EXPECT_NEAR(plain.left, 45.4545f, 1e-3);
    EXPECT_NEAR(plain.top, 45.4545f, 1e-3);
    EXPECT_NEAR(plain.right, 954.5454f, 1e-3);
    EXPECT_NEAR(plain.bottom, 954.5454f, 1e-3);
    const auto polaroid = pictureWithin(ImageFrame(0xFFFFFFFF, 0.05f, 0, FrameStyle::polaroid), 1000, 1000);
    EXPECT_NEAR(polaroid.left, 40.8163f, 1e-3);
    EXPECT_NEAR(polaroid.bottom, 857.1428f, 1e-3);
    EXPECT_EQ(pictureWithin(ImageFrame(std::nullopt, 0.05f, 0, FrameStyle::polaroid), 1000, 800),
              (PictureBox{0, 0, 1000, 800}));
    EXPECT_EQ(pictureWithin(ImageFrame(0xFF000000, 0, 0, FrameStyle::plain), 1000, 800),
              (PictureBox{0, 0, 1000, 800}));
}
