#include "OrviCore/Media/MediaNormalizer.h"

#include "tests/OrviCore/Codecs/ImageTesting.h"
#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>

#include <random>

using namespace orvi;
using namespace orvi::testing;

namespace {

// Where a stored pixel shows under each EXIF orientation, written from the tag's definition (which
// side of the picture its first row and first column show on).
std::pair<int, int> shownAt(int orientation, int x, int y, int storedWidth, int storedHeight) {
    const int w = storedWidth - 1;
    const int h = storedHeight - 1;
    switch (orientation) {
    case 2:
        return {w - x, y};
    case 3:
        return {w - x, h - y};
    case 4:
        return {x, h - y};
    case 5:
        return {y, x};
    case 6:
        return {h - y, x};
    case 7:
        return {h - y, w - x};
    case 8:
        return {y, w - x};
    default:
        return {x, y};
    }
}

// The stored pixels that show the quadrants upright under `orientation`.
Colours storedQuadrants(int orientation, int storedWidth, int storedHeight) {
    const bool sideways = orientation >= 5;
    const int shownWidth = sideways ? storedHeight : storedWidth;
    const int shownHeight = sideways ? storedWidth : storedHeight;
    return [=](int x, int y) {
        const auto [u, v] = shownAt(orientation, x, y, storedWidth, storedHeight);
        return quadrants(u, v, shownWidth, shownHeight);
    };
}

// The quadrants' colours, sampled well inside each.
void expectQuadrants(const std::function<uint32_t(int, int)>& pixel, int width, int height,
                     uint32_t tolerance) {
    for (const auto& [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
        const int x = static_cast<int>(fx * width);
        const int y = static_cast<int>(fy * height);
        EXPECT_TRUE(near(pixel(x, y), quadrants(x, y, width, height), tolerance))
            << x << "," << y << " " << std::hex << pixel(x, y);
    }
}

// A red square in the middle of 64 × 64 on a clear ground whose colour is green.
uint32_t clearAround(int x, int y) {
    return x >= 16 && x < 48 && y >= 16 && y < 48 ? 0xFFFF0000u : 0x0000FF00u;
}

} // namespace

TEST(MediaNormalizerTest, TargetSize) {
    struct Case {
        int64_t width, height, longEdge, expectedWidth, expectedHeight;
    };
    for (const Case& c :
         {Case{4000, 3000, 2048, 2048, 1536}, Case{3000, 4000, 2048, 1536, 2048}, Case{1000, 3, 100, 100, 1},
          Case{800, 600, 2048, 800, 600}, Case{2048, 7, 2048, 2048, 7}, Case{4032, 3024, 2048, 2048, 1536},
          Case{1080, 1920, 1536, 864, 1536}}) {
        EXPECT_EQ(MediaNormalizer::targetSize(c.width, c.height, c.longEdge),
                  (MediaPolicy::Dimensions{c.expectedWidth, c.expectedHeight}))
            << c.width << "x" << c.height << " to " << c.longEdge;
    }
}

TEST(MediaNormalizerTest, EveryExifOrientationComesOutUpright) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::vector<uint8_t> jpeg =
            jpegBytes(64, 40, storedQuadrants(orientation, 64, 40), orientation);
        const std::optional<PixelSurface> shown = MediaNormalizer::upright(jpeg, 1000, false);
        ASSERT_TRUE(shown);
        const bool sideways = orientation >= 5;
        ASSERT_EQ(shown->width(), sideways ? 40 : 64);
        ASSERT_EQ(shown->height(), sideways ? 64 : 40);
        expectQuadrants([&](int x, int y) { return shown->pixel(x, y); }, shown->width(), shown->height(),
                        12);

        // PNG carries its orientation in an eXIf chunk, and scales on the way.
        const std::vector<uint8_t> png =
            pngBytes(64, 40, storedQuadrants(orientation, 64, 40), {.orientation = orientation});
        const std::optional<PixelSurface> small = MediaNormalizer::upright(png, 32, true);
        ASSERT_TRUE(small);
        ASSERT_EQ(small->width(), sideways ? 20 : 32);
        expectQuadrants([&](int x, int y) { return small->pixel(x, y); }, small->width(), small->height(), 2);

        // WebP carries it in an EXIF chunk of its extended container.
        const std::vector<uint8_t> webp =
            withExif(webpBytes(64, 40, storedQuadrants(orientation, 64, 40), true), 64, 40, orientation);
        const std::optional<PixelSurface> fromWebP = MediaNormalizer::upright(webp, 64, false);
        ASSERT_TRUE(fromWebP);
        ASSERT_EQ(fromWebP->width(), sideways ? 40 : 64);
        expectQuadrants([&](int x, int y) { return fromWebP->pixel(x, y); }, fromWebP->width(),
                        fromWebP->height(), 2);
    }
}

TEST(MediaNormalizerTest, SidewaysCameraPhotoBecomesAnUprightBackgroundJPEG) {
    const std::vector<uint8_t> photo = jpegBytes(4032, 3024, storedQuadrants(6, 4032, 3024), 6, 80);
    const std::optional<MediaNormalizer::Image> background = MediaNormalizer::background(photo);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->width, 1536);
    EXPECT_EQ(background->height, 2048);
    EXPECT_EQ(MediaPolicy::kind(background->data), MediaPolicy::Kind::jpeg);
    const Decoded decoded = decodeJPEG(background->data);
    ASSERT_EQ(decoded.width, 1536);
    ASSERT_EQ(decoded.height, 2048);
    expectQuadrants([&](int x, int y) { return decoded.argb(x, y); }, 1536, 2048, 12);
}

TEST(MediaNormalizerTest, TransparencyTurnsBlackInBackgroundsAndStaysInStickers) {
    const std::vector<uint8_t> png = pngBytes(64, 64, clearAround);

    const std::optional<MediaNormalizer::Image> background = MediaNormalizer::background(png);
    ASSERT_TRUE(background);
    const Decoded jpeg = decodeJPEG(background->data);
    ASSERT_EQ(jpeg.width, 64);
    EXPECT_TRUE(near(jpeg.argb(4, 4), 0xFF000000u, 6));
    EXPECT_TRUE(near(jpeg.argb(32, 32), 0xFFFF0000u, 12));

    const std::optional<MediaNormalizer::Image> sticker = MediaNormalizer::sticker(png);
    ASSERT_TRUE(sticker);
    EXPECT_EQ(MediaPolicy::checkSticker(sticker->data), (std::expected<void, MediaPolicy::Violation>{}));
    const Decoded decoded = decodePNG(sticker->data);
    ASSERT_EQ(decoded.width, 64);
    ASSERT_EQ(sticker->width, 64);
    EXPECT_EQ(decoded.argb(4, 4) >> 24, 0u);
    EXPECT_EQ(decoded.argb(32, 32), 0xFFFF0000u);
    EXPECT_EQ(decoded.argb(16, 16), 0xFFFF0000u);
}

TEST(MediaNormalizerTest, SidesAbove65536AreRefusedBeforeDecoding) {
    const Colours white = [](int, int) { return 0xFFFFFFFFu; };
    const std::optional<PixelSurface> widest =
        MediaNormalizer::upright(pngBytes(65536, 1, white), 2048, false);
    ASSERT_TRUE(widest);
    EXPECT_EQ(widest->width(), 2048);
    EXPECT_EQ(widest->height(), 1);
    EXPECT_EQ(widest->pixel(1024, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(MediaNormalizer::upright(pngBytes(65537, 1, white), 2048, false));
    EXPECT_FALSE(MediaNormalizer::upright(pngBytes(1, 65537, white), 2048, false));
    EXPECT_FALSE(MediaNormalizer::background(pngBytes(65537, 1, white)));
    EXPECT_FALSE(MediaNormalizer::sticker(pngBytes(65537, 1, white)));
}

TEST(MediaNormalizerTest, UndecodableBytesGiveNothing) {
    const std::vector<uint8_t> junk{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
    EXPECT_FALSE(MediaNormalizer::upright(junk, 100, false));
    EXPECT_FALSE(MediaNormalizer::background(junk));
    EXPECT_FALSE(MediaNormalizer::sticker(junk));
    EXPECT_FALSE(MediaNormalizer::background({}));
}

TEST(MediaNormalizerTest, QuarterTurnsCopyPixelsExactly) {
    PixelSurface image = *PixelSurface::make(300, 200);
    const std::span<uint8_t> bytes = image.bytes();
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 % 251);
    }
    for (size_t i = 3; i < bytes.size(); i += 4) {
        bytes[i] = 255; // keep the words valid premultiplied colours
    }
    image.markDirty();

    EXPECT_FALSE(MediaNormalizer::rotated(image, 4));
    EXPECT_FALSE(MediaNormalizer::rotated(image, -1));
    for (int turns = 0; turns <= 3; ++turns) {
        SCOPED_TRACE(turns);
        const std::optional<PixelSurface> turned = MediaNormalizer::rotated(image, turns);
        ASSERT_TRUE(turned);
        const bool sideways = turns % 2 == 1;
        ASSERT_EQ(turned->width(), sideways ? 200 : 300);
        ASSERT_EQ(turned->height(), sideways ? 300 : 200);
        // Clockwise turns are EXIF orientations 1, 6, 3 and 8.
        const int orientation = std::array{1, 6, 3, 8}[turns];
        int wrong = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x) {
                const auto [u, v] = shownAt(orientation, x, y, 300, 200);
                wrong += turned->pixel(u, v) != image.pixel(x, y);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(MediaNormalizerTest, StickerLongEdgesShrinkBy85PercentDownTo277) {
    EXPECT_EQ(MediaNormalizer::stickerLongEdges(),
              (std::vector<int64_t>{1024, 870, 739, 628, 533, 453, 385, 327, 277}));
}

TEST(MediaNormalizerTest, StickerShrinksUntilItsPNGFitsTheLimit) {
    const Colours small = [](int x, int y) { return quadrants(x, y, 1200, 900); };
    const std::optional<MediaNormalizer::Image> plain = MediaNormalizer::sticker(pngBytes(1200, 900, small));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width, 1024);
    EXPECT_EQ(plain->height, 768);

    // Noise does not compress: its PNG at 1024 is far above 2 MiB.
    std::mt19937 random(7);
    std::vector<uint32_t> noise(1024 * 1024);
    for (uint32_t& pixel : noise) {
        pixel = static_cast<uint32_t>(random()) | 0xFF000000u;
    }
    const std::vector<uint8_t> png = pngBytes(1024, 1024, [&](int x, int y) { return noise[y * 1024 + x]; });
    ASSERT_GT(png.size(), 2097152u);
    const std::optional<MediaNormalizer::Image> shrunk = MediaNormalizer::sticker(png);
    ASSERT_TRUE(shrunk);
    EXPECT_LT(shrunk->width, 1024);
    EXPECT_NE(std::ranges::find(MediaNormalizer::stickerLongEdges(), shrunk->width),
              MediaNormalizer::stickerLongEdges().end());
    EXPECT_LE(shrunk->data.size(), 2097152u);
    const Decoded decoded = decodePNG(shrunk->data);
    EXPECT_EQ(decoded.width, shrunk->width);
    EXPECT_EQ(decoded.height, shrunk->height);
}

namespace {

PhotoCrop wholeCrop(int64_t quarterTurns, CanvasAspectRatio aspect, std::optional<ImageFrame> frame = {}) {
    return *PhotoCrop::make(0, 0, 1, 1, aspect, quarterTurns, std::move(frame));
}

} // namespace

TEST(MediaNormalizerTest, CropTurnsAndCutsThePhotoIntoAJPEG) {
    // Stored sideways: a quarter turn clockwise shows the quadrants upright.
    const std::vector<uint8_t> png = pngBytes(400, 300, storedQuadrants(6, 400, 300));
    const std::optional<MediaNormalizer::Image> turned =
        MediaNormalizer::cropBackground(png, wholeCrop(1, {3, 4}));
    ASSERT_TRUE(turned);
    EXPECT_EQ(MediaPolicy::kind(turned->data), MediaPolicy::Kind::jpeg);
    EXPECT_EQ(turned->width, 300);
    EXPECT_EQ(turned->height, 400);
    const Decoded decoded = decodeJPEG(turned->data);
    ASSERT_EQ(decoded.width, 300);
    expectQuadrants([&](int x, int y) { return decoded.argb(x, y); }, 300, 400, 12);

    // The right half of the shown picture: its green top and white bottom.
    const PhotoCrop right = *PhotoCrop::make(0.5f, 0, 1, 1, {3, 8}, 1, std::nullopt);
    const std::optional<MediaNormalizer::Image> half = MediaNormalizer::cropBackground(png, right);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width, 150);
    EXPECT_EQ(half->height, 400);
    const Decoded halfDecoded = decodeJPEG(half->data);
    EXPECT_TRUE(near(halfDecoded.argb(75, 100), 0xFF00FF00u, 12));
    EXPECT_TRUE(near(halfDecoded.argb(75, 300), 0xFFFFFFFFu, 12));

    // A frame that shows nothing still gives a JPEG.
    const ImageFrame invisible(std::nullopt, 0.1f, 0, RevisionWire::FrameStyle::plain);
    const std::optional<MediaNormalizer::Image> plain =
        MediaNormalizer::cropBackground(png, wholeCrop(1, {3, 4}, invisible));
    ASSERT_TRUE(plain);
    EXPECT_EQ(MediaPolicy::kind(plain->data), MediaPolicy::Kind::jpeg);
}

TEST(MediaNormalizerTest, CropIgnoresTheStoredOrientationAndIsCappedLikeEveryBackground) {
    const std::vector<uint8_t> photo = jpegBytes(
        4032, 3024, [](int x, int y) { return quadrants(x, y, 4032, 3024); }, 6, 80);
    const std::optional<MediaNormalizer::Image> cropped =
        MediaNormalizer::cropBackground(photo, wholeCrop(0, {4, 3}));
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->width, 2048);
    EXPECT_EQ(cropped->height, 1536);
    const Decoded decoded = decodeJPEG(cropped->data);
    ASSERT_EQ(decoded.width, 2048);
    ASSERT_EQ(decoded.height, 1536);
    expectQuadrants([&](int x, int y) { return decoded.argb(x, y); }, 2048, 1536, 12);

    const Colours white = [](int, int) { return 0xFFFFFFFFu; };
    EXPECT_FALSE(MediaNormalizer::cropBackground(pngBytes(65537, 1, white), wholeCrop(0, {3, 4})));
    EXPECT_FALSE(MediaNormalizer::cropBackground({}, wholeCrop(0, {3, 4})));
}

TEST(MediaNormalizerTest, FramedCropIsAWebPKeepingTheTransparencyOutsideTheFrame) {
    const Colours blue = [](int, int) { return 0xFF2040C0u; };
    const std::vector<uint8_t> png = pngBytes(300, 400, blue);

    const ImageFrame rounded(std::nullopt, 0, 0.5f, RevisionWire::FrameStyle::plain);
    const std::optional<MediaNormalizer::Image> corners =
        MediaNormalizer::cropBackground(png, wholeCrop(0, {3, 4}, rounded));
    ASSERT_TRUE(corners);
    EXPECT_EQ(MediaPolicy::kind(corners->data), MediaPolicy::Kind::webp);
    const Decoded decoded = decodeWebP(corners->data);
    ASSERT_EQ(decoded.width, 300);
    ASSERT_EQ(decoded.height, 400);
    EXPECT_EQ(corners->width, 300);
    EXPECT_EQ(decoded.argb(1, 1) >> 24, 0u);
    EXPECT_TRUE(near(decoded.argb(150, 200), 0xFF2040C0u, 10));

    const ImageFrame bordered(0xFFFFEE00u, 0.1f, 0, RevisionWire::FrameStyle::plain);
    const std::optional<MediaNormalizer::Image> border =
        MediaNormalizer::cropBackground(png, wholeCrop(0, {3, 4}, bordered));
    ASSERT_TRUE(border);
    const Decoded withBorder = decodeWebP(border->data);
    ASSERT_EQ(withBorder.width, 300);
    EXPECT_TRUE(near(withBorder.argb(150, 5), 0xFFFFEE00u, 12));
    EXPECT_TRUE(near(withBorder.argb(150, 200), 0xFF2040C0u, 10));
}
