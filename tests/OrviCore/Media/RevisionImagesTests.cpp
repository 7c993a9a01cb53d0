#include "OrviCore/Media/RevisionImages.h"

#include "OrviCore/Render/TextLayout.h"

#include "tests/OrviCore/Media/RevisionTesting.h"
#include "tests/OrviCore/Render/RenderTesting.h"
#include "tests/OrviCore/Render/TextLayoutTesting.h"

#include <gtest/gtest.h>
#include <webp/decode.h>

#include <vector>

using namespace orvi;
using namespace orvi::testing;

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Straight 0xAARRGGBB at a fraction of the width and height.
    uint32_t at(double fx, double fy) const {
        const size_t i = (static_cast<size_t>(fy * height) * static_cast<size_t>(width) +
                          static_cast<size_t>(fx * width)) *
                         4;
        return static_cast<uint32_t>(rgba[i + 3]) << 24 | static_cast<uint32_t>(rgba[i]) << 16 |
               static_cast<uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2];
    }
};

// Read back with libwebp's own decoder.
Image decoded(const std::optional<std::vector<uint8_t>>& webp) {
    Image image;
    if (!webp) {
        return image;
    }
    uint8_t* pixels = WebPDecodeRGBA(webp->data(), webp->size(), &image.width, &image.height);
    if (pixels != nullptr) {
        image.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
        WebPFree(pixels);
    }
    return image;
}

TEST(RevisionImagesTest, SizeKeepsTheLongEdgeAt1536) {
    const std::vector<std::pair<CanvasAspectRatio, ImageSize>> cases = {
        {{3, 4}, {1152, 1536}},  {{4, 3}, {1536, 1152}},  {{1, 1}, {1536, 1536}},
        {{1, 10000}, {1, 1536}}, {{10000, 1}, {1536, 1}}, {{16, 9}, {1536, 864}},
    };
    for (const auto& [aspect, size] : cases) {
        EXPECT_EQ(RevisionImages::size(aspect), size) << aspect.width << ":" << aspect.height;
    }
}

TEST(RevisionImagesTest, AnEmptyOverlayIsTransparentAndAnEmptyCompositeIsPaper) {
    const Image overlay = decoded(RevisionImages::overlay({3, 4}, {}, noPictures));
    ASSERT_EQ(overlay.width, 1152);
    ASSERT_EQ(overlay.height, 1536);
    for (size_t i = 3; i < overlay.rgba.size(); i += 4) {
        ASSERT_EQ(overlay.rgba[i], 0);
    }
    const Image white = decoded(RevisionImages::composite({1, 1}, nullptr, std::nullopt, {}, noPictures));
    ASSERT_EQ(white.width, 1536);
    EXPECT_TRUE(near(white.at(0.5, 0.5), 0xFFFFFFFFu, 2));
    const Image paper = decoded(RevisionImages::composite({1, 1}, nullptr, 0xFF3366AAu, {}, noPictures));
    EXPECT_TRUE(near(paper.at(0.1, 0.9), 0xFF3366AAu, 3));
}

TEST(RevisionImagesTest, TheCompositeKeepsABackgroundsTransparencyAndHidesPaperUnderAnOpaqueOne) {
    // Transparent on the left, opaque green on the right.
    const PixelSurface cutOut = picture(40, 30, 0, 0xFF00C000u);
    const Image withAlpha = decoded(RevisionImages::composite({4, 3}, &cutOut, 0xFFFF0000u, {}, noPictures));
    ASSERT_EQ(withAlpha.width, 1536);
    EXPECT_LT(withAlpha.at(0.2, 0.5) >> 24, 3u) << "no paper behind the transparent half";
    EXPECT_TRUE(near(withAlpha.at(0.8, 0.5), 0xFF00C000u, 3));

    const PixelSurface photo = picture(40, 30, 0xFF0000FFu, std::nullopt, PixelFormat::rgb24);
    const Image opaque = decoded(RevisionImages::composite({4, 3}, &photo, 0xFFFF0000u, {}, noPictures));
    EXPECT_TRUE(near(opaque.at(0.2, 0.5), 0xFF0000FFu, 3));
}

TEST(RevisionImagesTest, MarksArePaintedInOrderWithRestylesAppliedAndMissingPicturesSkipped) {
    Sticker missing;
    missing.stickerID = "photo";
    missing.imageID = "not-decoded";
    missing.center = {0.5f, 0.5f};
    const std::vector<Mark> marks = {
        Mark::image(missing),
        penStroke("top", {0.1f, 0.9f}, 0xFF0000FFu, 0.1f),
        squareShape(0xFF00A000u),
        penStroke("bottom", {0.1f, 0.9f}, 0xFF0000FFu, 0.9f),
        Mark::restyle(*StyleEdit::make("edit", "user", "device", "bottom", 0xFFFF0000u)),
    };
    const Image overlay = decoded(RevisionImages::overlay({1, 1}, marks, noPictures));
    ASSERT_EQ(overlay.width, 1536);
    EXPECT_TRUE(near(overlay.at(0.5, 0.1), 0xFF0000FFu, 8)) << "painted after the missing picture";
    EXPECT_TRUE(near(overlay.at(0.5, 0.9), 0xFFFF0000u, 8)) << "restyled";
    EXPECT_TRUE(near(overlay.at(0.25, 0.5), 0xFF00A000u, 8)) << "the square's left side";
    EXPECT_LT(overlay.at(0.5, 0.5) >> 24, 3u) << "inside the square, where the missing picture would be";
}

TEST(RevisionImagesTest, PicturesAreDrawnFromTheMapAtTheirPlace) {
    Sticker photo;
    photo.stickerID = "photo";
    photo.imageID = "decoded";
    photo.center = {0.25f, 0.5f};
    photo.width = 0.3f;
    const Pictures pictures = {{"decoded", std::make_shared<PixelSurface>(picture(30, 30, 0xFF0080FFu))}};
    const std::vector<Mark> marks = {Mark::image(photo)};
    const Image composite =
        decoded(RevisionImages::composite({1, 1}, nullptr, std::nullopt, marks, pictures));
    EXPECT_TRUE(near(composite.at(0.25, 0.5), 0xFF0080FFu, 6));
    EXPECT_TRUE(near(composite.at(0.75, 0.5), 0xFFFFFFFFu, 3));
}

TEST(RevisionImagesTest, TextStickersArePaintedWithTheirPlate) {
    ASSERT_TRUE(useBundledFaces());
    const WrittenText words("Hi", RevisionWire::TextFont::classic, 0xFF1030C0u, 0xFFF0E060u);
    const Sticker text = *Sticker::make("text", "user", "device", "", {0.5f, 0.5f}, 0.8f, 0,
                                        TextLayout::aspectRatio(words), words, std::nullopt, std::nullopt);
    const std::vector<Mark> marks = {Mark::image(text)};
    const Image overlay = decoded(RevisionImages::overlay({1, 1}, marks, noPictures));
    int plate = 0;
    for (double x = 0.1; x < 0.9; x += 0.01) {
        plate += near(overlay.at(x, 0.5), 0xFFF0E060u, 8) ? 1 : 0;
    }
    EXPECT_GT(plate, 20) << "of 80 samples across the plate";
    EXPECT_LT(overlay.at(0.05, 0.5) >> 24, 3u);
}

TEST(RevisionImagesTest, FillsArePaintedFromTheirMasks) {
    // A paint-over fill of the top half of a 2 × 2 grid.
    const Fill fill = *Fill::make("fill", "user", "device", 2, 2, Fill::paintOver, 0xFFFF8000u,
                                  Fill::packed({true, true, false, false}));
    const std::vector<Mark> marks = {Mark::fill(fill)};
    const Image overlay = decoded(RevisionImages::overlay({1, 1}, marks, noPictures));
    EXPECT_TRUE(near(overlay.at(0.5, 0.25), 0xFFFF8000u, 8));
    EXPECT_LT(overlay.at(0.5, 0.75) >> 24, 3u);
}

TEST(RevisionImagesTest, AlphaChannelAndTransparentPixels) {
    const PixelSurface photo = picture(300, 200, 0xFF102030u, std::nullopt, PixelFormat::rgb24);
    const PixelSurface opaque = picture(300, 200, 0xFF102030u);
    // A transparent right half of a large picture survives the 256 × 256 sampling.
    const PixelSurface cutOut = picture(3000, 2000, 0xFF102030u, 0u);
    const PixelSurface mask = *PixelSurface::make(8, 8, PixelFormat::a8);
    EXPECT_FALSE(RevisionImages::hasAlpha(photo));
    EXPECT_TRUE(RevisionImages::hasAlpha(opaque));
    EXPECT_TRUE(RevisionImages::hasAlpha(mask));
    EXPECT_FALSE(RevisionImages::hasTransparentPixels(photo));
    EXPECT_FALSE(RevisionImages::hasTransparentPixels(opaque));
    EXPECT_TRUE(RevisionImages::hasTransparentPixels(cutOut));
    EXPECT_TRUE(RevisionImages::hasTransparentPixels(mask));
}

} // namespace
