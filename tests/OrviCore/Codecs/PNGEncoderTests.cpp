#include "OrviCore/Codecs/PNGEncoder.h"

#include <gtest/gtest.h>
#include <png.h>

using namespace orvi;

TEST(PNGEncoder, StraightColoursOfTranslucentPixelsSurviveARoundTrip) {
    const std::vector<uint8_t> rgba{255, 0, 0, 255, 10, 200, 30, 7, 0, 0, 0, 0, 1, 2, 3, 128};
    const std::optional<std::vector<uint8_t>> bytes = PNGEncoder::encode(rgba, 2, 2);
    ASSERT_TRUE(bytes.has_value());

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes->data(), bytes->size()));
    EXPECT_EQ(image.width, 2u);
    EXPECT_EQ(image.height, 2u);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr));
    EXPECT_EQ(decoded, rgba);
}

TEST(PNGEncoder, RefusesEmptySizesAndBuffersOfTheWrongLength) {
    const std::vector<uint8_t> pixel{1, 2, 3, 4};
    EXPECT_FALSE(PNGEncoder::encode(pixel, 0, 1).has_value());
    EXPECT_FALSE(PNGEncoder::encode(pixel, 1, -1).has_value());
    EXPECT_FALSE(PNGEncoder::encode(pixel, 2, 1).has_value());
    EXPECT_FALSE(PNGEncoder::encode({}, 1, 1).has_value());
}

TEST(PNGEncoder, OpaquePixelsAreWrittenWithoutAnAlphaChannel) {
    const std::vector<uint8_t> rgb{255, 0, 0, 10, 200, 30, 0, 0, 0, 1, 2, 3};
    const std::optional<std::vector<uint8_t>> bytes = PNGEncoder::encodeRGB(rgb, 2, 2);
    ASSERT_TRUE(bytes.has_value());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes->data(), bytes->size()));
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr));
    EXPECT_EQ(decoded, rgb);
    EXPECT_FALSE(PNGEncoder::encodeRGB(std::vector<uint8_t>(16), 2, 2).has_value());
}
