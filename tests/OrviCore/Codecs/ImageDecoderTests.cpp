#include "OrviCore/Codecs/ImageDecoder.h"

#include "OrviCore/Codecs/ExifOrientation.h"
#include "OrviCore/Codecs/RowReducer.h"

#include "tests/OrviCore/Codecs/ImageTesting.h"
#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;

namespace {

// Straight colours with alpha varying across the picture.
uint32_t translucent(int x, int y) {
    const uint32_t alpha = x == 0 ? 0 : x == 1 ? 128 : 255;
    return alpha << 24 | 200u << 16 | static_cast<uint32_t>(y * 40) << 8 | 50u;
}

uint32_t opaqueColours(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x * 60) << 16 | static_cast<uint32_t>(y * 40) << 8 | 90u;
}

uint32_t checker(int x, int y) {
    return (x + y) % 2 == 1 ? 0xFFFFFFFFu : 0xFF000000u;
}

uint32_t premultiplied(uint32_t argb) {
    const uint32_t a = argb >> 24;
    const auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | scale(redOf(argb)) << 16 | scale(greenOf(argb)) << 8 | scale(blueOf(argb));
}

} // namespace

TEST(ImageDecoderTest, HeaderGivesKindStoredSizeAndOrientation) {
    const Colours grey = [](int, int) { return 0xFF808080u; };
    EXPECT_EQ(ImageDecoder::header(jpegBytes(64, 48, grey, 6)),
              (ImageHeader{MediaPolicy::Kind::jpeg, 64, 48, 6}));
    EXPECT_EQ(ImageDecoder::header(jpegBytes(5, 7, grey)), (ImageHeader{MediaPolicy::Kind::jpeg, 5, 7, 1}));
    EXPECT_EQ(ImageDecoder::header(pngBytes(9, 4, grey, {.orientation = 3})),
              (ImageHeader{MediaPolicy::Kind::png, 9, 4, 3}));
    EXPECT_EQ(ImageDecoder::header(webpBytes(3, 2, grey, true)),
              (ImageHeader{MediaPolicy::Kind::webp, 3, 2, 1}));
    EXPECT_TRUE(ImageDecoder::header(pngBytes(9, 4, grey, {.orientation = 6}))->turnsSideways());

    const std::vector<uint8_t> png = pngBytes(9, 4, grey);
    for (const std::vector<uint8_t>& bad :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a'},
          std::vector<uint8_t>(png.begin(), png.begin() + 20),
          std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0}}) {
        EXPECT_FALSE(ImageDecoder::header(bad));
        EXPECT_FALSE(ImageDecoder::decode(bad, 1, 1));
    }
}

TEST(ImageDecoderTest, ExifOrientationOutsideOneToEightOrUnreadableIsOne) {
    EXPECT_EQ(exifOrientation(exifBlock(8)), 8);
    const std::vector<uint8_t> block = exifBlock(5);
    EXPECT_EQ(exifOrientation({block.begin() + 6, block.end()}), 5); // the TIFF data without its header
    EXPECT_EQ(exifOrientation(exifBlock(9)), 1);
    EXPECT_EQ(exifOrientation(exifBlock(0)), 1);
    EXPECT_EQ(exifOrientation(std::vector<uint8_t>{'E', 'x', 'i', 'f', 0, 0, 'I', 'I'}), 1);
    EXPECT_EQ(exifOrientation({}), 1);
}

TEST(ImageDecoderTest, EveryPNGKindDecodesPremultipliedWithAlphaOnlyWhereItHasSome) {
    struct Case {
        const char* name;
        PNGOptions options;
        PixelFormat format;
    };
    for (const Case& c :
         {Case{"rgba", {}, PixelFormat::argb32}, Case{"rgba16", {.bitDepth = 16}, PixelFormat::argb32},
          Case{"interlaced", {.interlaced = true}, PixelFormat::argb32},
          Case{"palette with transparency", {.colourType = PNG_COLOR_TYPE_PALETTE}, PixelFormat::argb32},
          Case{"rgb", {.colourType = PNG_COLOR_TYPE_RGB}, PixelFormat::rgb24},
          Case{"grey", {.colourType = PNG_COLOR_TYPE_GRAY}, PixelFormat::rgb24}}) {
        SCOPED_TRACE(c.name);
        const bool alpha = c.format == PixelFormat::argb32;
        const Colours colours = [alpha](int x, int y) {
            return alpha ? translucent(x, y) : opaqueColours(x, y);
        };
        const std::optional<PixelSurface> picture =
            ImageDecoder::decode(pngBytes(3, 5, colours, c.options), 3, 5);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->format(), c.format);
        ASSERT_EQ(picture->width(), 3);
        ASSERT_EQ(picture->height(), 5);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 3; ++x) {
                uint32_t expected = premultiplied(colours(x, y));
                if (c.options.colourType == PNG_COLOR_TYPE_GRAY) {
                    expected = 0xFF000000u | redOf(expected) * 0x010101u;
                }
                EXPECT_TRUE(near(picture->pixel(x, y), expected, 1))
                    << x << "," << y << " " << std::hex << picture->pixel(x, y);
            }
        }
    }
}

TEST(ImageDecoderTest, JPEGAndWebPDecodeWithinTolerance) {
    const Colours flat = [](int x, int) { return x < 8 ? 0xFFC83214u : 0xFF1464C8u; };
    const std::optional<PixelSurface> jpeg = ImageDecoder::decode(jpegBytes(16, 16, flat), 16, 16);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->format(), PixelFormat::rgb24);
    EXPECT_TRUE(near(jpeg->pixel(2, 2), 0xFFC83214u, 8));
    EXPECT_TRUE(near(jpeg->pixel(13, 13), 0xFF1464C8u, 8));

    const std::optional<PixelSurface> lossy = ImageDecoder::decode(webpBytes(16, 16, flat, false), 16, 16);
    ASSERT_TRUE(lossy);
    EXPECT_EQ(lossy->format(), PixelFormat::rgb24);
    EXPECT_TRUE(near(lossy->pixel(2, 2), 0xFFC83214u, 8));

    const std::optional<PixelSurface> lossless =
        ImageDecoder::decode(webpBytes(3, 5, translucent, true), 3, 5);
    ASSERT_TRUE(lossless);
    EXPECT_EQ(lossless->format(), PixelFormat::argb32);
    EXPECT_TRUE(near(lossless->pixel(1, 3), premultiplied(translucent(1, 3)), 1));
    EXPECT_EQ(lossless->pixel(0, 3), 0u);
}

TEST(ImageDecoderTest, LargePicturesShrinkWhileDecodingButNeverBelowTheAskedSize) {
    // 401 × 301 by blocks of 4: the last column and row are blocks of a single pixel.
    const std::optional<PixelSurface> png = ImageDecoder::decode(pngBytes(401, 301, checker), 100, 75);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 101);
    EXPECT_EQ(png->height(), 76);
    EXPECT_EQ(png->pixel(0, 0), 0xFF808080u);
    EXPECT_EQ(png->pixel(50, 40), 0xFF808080u);
    EXPECT_EQ(png->pixel(100, 75), 0xFF000000u); // (400, 300) alone
    EXPECT_EQ(png->pixel(100, 0), 0xFF808080u);  // (400, 0...3): two black, two white

    const Colours grey = [](int, int) { return 0xFF808080u; };
    const std::vector<uint8_t> jpeg = jpegBytes(400, 300, grey);
    struct Case {
        int64_t minWidth;
        int64_t minHeight;
        int width;
        int height;
    };
    // libjpeg scales by eighths first: 2/8, 3/8, then 1/8 and blocks of 2 on top; a side may shrink
    // alone.
    for (const Case& c : {Case{100, 75, 100, 75}, Case{101, 75, 150, 113}, Case{25, 18, 25, 19},
                          Case{400, 300, 400, 300}, Case{9999, 1, 400, 1}}) {
        const std::optional<PixelSurface> picture = ImageDecoder::decode(jpeg, c.minWidth, c.minHeight);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), c.width) << c.minWidth;
        EXPECT_EQ(picture->height(), c.height) << c.minWidth;
        EXPECT_TRUE(near(picture->pixel(c.width / 2, c.height / 2), 0xFF808080u, 3));
    }

    const std::optional<PixelSurface> webp =
        ImageDecoder::decode(webpBytes(400, 300, checker, true), 100, 75);
    ASSERT_TRUE(webp);
    EXPECT_EQ(webp->width(), 100);
    EXPECT_TRUE(near(webp->pixel(50, 37), 0xFF808080u, 3));
}

TEST(ImageDecoderTest, ReducedPicturesAreRefusedAboveThePixelBudgetBeforeAllocating) {
    EXPECT_FALSE(RowReducer::make(8193, 8192, {}, PixelFormat::argb32));
    EXPECT_FALSE(RowReducer::make(65536, 65536, {7, 7}, PixelFormat::argb32));
    EXPECT_FALSE(RowReducer::make(10, 10, {RowReducer::maxFactor + 1, 1}, PixelFormat::argb32));
    EXPECT_TRUE(RowReducer::make(65536, 65536, {4096, 4096}, PixelFormat::argb32));
    EXPECT_EQ(RowReducer::blockFor(65536, 65536, 1, 1), (RowReducer::Block{4096, 4096}));
    EXPECT_EQ(RowReducer::blockFor(100, 100, 200, 1), (RowReducer::Block{1, 100}));
    EXPECT_EQ(RowReducer::blockFor(65536, 1, 2048, 1), (RowReducer::Block{32, 1}));
}
