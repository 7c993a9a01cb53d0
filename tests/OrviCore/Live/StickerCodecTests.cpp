#include "OrviCore/Live/StickerCodec.h"
#include "OrviCore/Live/StyleCodec.h"
#include "tests/OrviCore/Live/LiveTesting.h"
#include "tests/Support/NonFinite.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvi;
using orvi::testing::notANumber;

namespace {

LiveWire::StickerPlace wirePlace() {
    LiveWire::StickerPlace place;
    place.stickerId = "k1";
    place.imageId = "image-1";
    place.center = LiveWire::Point{0.4f, 0.6f, 0.9f, 12u};
    place.width = 0.3f;
    place.rotationDegrees = 15;
    place.aspectRatio = 1.5f;
    return place;
}

std::optional<LivePlacement> decodedPlace(const LiveWire::StickerPlace& place) {
    const auto operation = StickerCodec::decode(liveEnvelope(place));
    if (!operation) {
        return std::nullopt;
    }
    return *operation->as<LivePlacement>();
}

} // namespace

TEST(StickerCodec, PlacementsRoundTrip) {
    const LivePlacement picture{"k1",
                                "image-1",
                                {0.4f, 0.6f, {}, {}},
                                0.3f,
                                15,
                                1.5f,
                                std::nullopt,
                                ImageFrame(0xFF000000u, 0.1f, 0.2f, RevisionWire::FrameStyle::polaroid),
                                std::nullopt};
    const LivePlacement text{"k2",
                             "",
                             {0.5f, 0.5f, {}, {}},
                             0.3f,
                             0,
                             2,
                             WrittenText("hi", RevisionWire::TextFont::groovy, 0xFF0000FF, 0xFFFFFFFFu),
                             std::nullopt,
                             std::nullopt};
    const LivePlacement shape{"k3",
                              "",
                              {0.5f, 0.5f, {}, {}},
                              0.3f,
                              0,
                              1,
                              std::nullopt,
                              std::nullopt,
                              PlacedShape::make(ShapeKind::hexagon, 0xFF00FF00, 0.05f, 0.5f)};
    const LiveWire::Envelope into = liveTemplate();
    for (const LiveStickerOperation& operation :
         {LiveStickerOperation(picture), LiveStickerOperation(text), LiveStickerOperation(shape),
          LiveStickerOperation(LiveStickerOperation::Withdraw{"k1"})}) {
        const LiveWire::Envelope encoded = StickerCodec::encode(operation, into);
        EXPECT_EQ(encoded.messageId, into.messageId);
        EXPECT_EQ(encoded.sequence, into.sequence);
        EXPECT_EQ(StickerCodec::decode(encoded), operation);
    }
    EXPECT_EQ(StickerCodec::encode(LiveStickerOperation(shape), into)
                  .payloadAs<LiveWire::StickerPlace>()
                  ->shape->kind,
              5u);
    LivePlacement unframed = picture;
    unframed.frame.reset();
    EXPECT_NE(unframed, picture);
}

TEST(StickerCodec, PlacementRules) {
    // Pressure and time of the centre never survive.
    EXPECT_EQ(decodedPlace(wirePlace())->center, (NormalizedPoint{0.4f, 0.6f, std::nullopt, std::nullopt}));

    LiveWire::StickerPlace noCentre = wirePlace();
    noCentre.center.reset();
    LiveWire::StickerPlace noId = wirePlace();
    noId.stickerId = "";
    LiveWire::StickerPlace nothingToShow = wirePlace();
    nothingToShow.imageId = "";
    LiveWire::StickerPlace emptyText = nothingToShow;
    emptyText.text = LiveWire::PlacedText{"", 1, 0xFF000000, std::nullopt};
    LiveWire::StickerPlace flat = wirePlace();
    flat.aspectRatio = 0;
    LiveWire::StickerPlace spinning = wirePlace();
    spinning.rotationDegrees = notANumber;
    LiveWire::StickerPlace lost = wirePlace();
    lost.center->y = std::numeric_limits<float>::infinity();
    LiveWire::StickerPlace narrow = wirePlace();
    narrow.width = -1;
    for (const auto& refused : {noCentre, noId, nothingToShow, emptyText, flat, spinning, lost, narrow}) {
        EXPECT_EQ(decodedPlace(refused), std::nullopt);
    }

    LiveWire::StickerPlace onlyText = nothingToShow;
    onlyText.text = LiveWire::PlacedText{"hello", 0, 0xFF000000, std::nullopt};
    const auto text = decodedPlace(onlyText);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->text->font, RevisionWire::TextFont::classic);
    onlyText.text->font = 20;
    EXPECT_EQ(decodedPlace(onlyText)->text->font, RevisionWire::TextFont::classic);
}

TEST(StickerCodec, ShapeAndFrameClamps) {
    for (const uint32_t kind : {0u, 7u}) {
        LiveWire::StickerPlace place = wirePlace();
        place.shape = LiveWire::PlacedShape{kind, 0xFF000000, 0.1f, 0};
        const auto decoded = decodedPlace(place);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->shape, std::nullopt);
        place.imageId = "";
        EXPECT_EQ(decodedPlace(place), std::nullopt);
    }
    LiveWire::StickerPlace thick = wirePlace();
    thick.shape = LiveWire::PlacedShape{6, 0xFF000000, 0.5f, notANumber};
    EXPECT_EQ(decodedPlace(thick)->shape, PlacedShape::make(ShapeKind::line, 0xFF000000, 0.3f, 0));
    thick.shape->strokeWidth = 0;
    EXPECT_EQ(decodedPlace(thick)->shape, std::nullopt);

    struct Case {
        LiveWire::ImageFrame frame;
        std::optional<ImageFrame> expected;
    };
    const Case cases[] = {
        {{0xFF000000u, 0, 0, 0}, std::nullopt},
        {{std::nullopt, 0.1f, 0, 0}, std::nullopt},
        {{0xFF000000u, 0.4f, 0, 1}, ImageFrame(0xFF000000u, 0.25f, 0, RevisionWire::FrameStyle::polaroid)},
        {{std::nullopt, 0, 2.0f, 9}, ImageFrame(std::nullopt, 0, 1, RevisionWire::FrameStyle::plain)},
        {{0xFF000000u, notANumber, 0.5f, 3},
         ImageFrame(0xFF000000u, 0, 0.5f, RevisionWire::FrameStyle::outline)},
    };
    for (const Case& c : cases) {
        LiveWire::StickerPlace place = wirePlace();
        place.frame = c.frame;
        EXPECT_EQ(decodedPlace(place)->frame, c.expected) << c.frame.width << " " << c.frame.style;
    }
}

TEST(StickerCodec, ImageChunks) {
    EXPECT_TRUE(StickerCodec::chunks("i", {}).empty());
    const std::vector<uint8_t> exact(16384, 7);
    const auto one = StickerCodec::chunks("i", exact);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (LiveImageChunk{"i", 0, 1, exact}));
    std::vector<uint8_t> over(16385, 7);
    over.back() = 9;
    const auto two = StickerCodec::chunks("i", over);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].count, 2);
    EXPECT_EQ(two[1], (LiveImageChunk{"i", 1, 2, {9}}));

    const LiveWire::Envelope encoded = StickerCodec::encode(two[1], liveTemplate());
    EXPECT_EQ(StickerCodec::decodeChunk(encoded), two[1]);
    EXPECT_EQ(StickerCodec::decodeChunk(liveEnvelope(LiveWire::StickerImageChunk{"", 0, 1, {1}})),
              std::nullopt);
    // Index and count are judged by the assembly, not here.
    EXPECT_EQ(StickerCodec::decodeChunk(liveEnvelope(LiveWire::StickerImageChunk{"i", 9, 0, {}})),
              (LiveImageChunk{"i", 9, 0, {}}));
    EXPECT_EQ(StickerCodec::decode(encoded), std::nullopt);
}

TEST(StyleCodec, EditsAndWithdrawals) {
    const StyleEdit edit{"e1", "user-a", "device-a", "s1", 0xFF123456};
    const LiveWire::Envelope encoded = StyleCodec::encode(edit, liveTemplate());
    EXPECT_EQ(encoded.sequence, 42u);
    EXPECT_EQ(StyleCodec::decode(encoded), LiveStyleOperation(edit));
    EXPECT_EQ(StyleCodec::decode(StyleCodec::withdraw("e1", liveTemplate())),
              LiveStyleOperation(LiveStyleOperation::Withdraw{"e1"}));
    EXPECT_EQ(StyleCodec::decode(StyleCodec::withdraw("", liveTemplate())), std::nullopt);
    for (auto broken : {&LiveWire::StyleEdit::editId, &LiveWire::StyleEdit::authorUserId,
                        &LiveWire::StyleEdit::authorDeviceId, &LiveWire::StyleEdit::targetId}) {
        LiveWire::StyleEdit wire{"e1", "user-a", "device-a", "s1", 1};
        wire.*broken = "";
        EXPECT_EQ(StyleCodec::decode(liveEnvelope(wire)), std::nullopt);
    }
    EXPECT_EQ(StyleCodec::decode(liveTemplate()), std::nullopt);
}
