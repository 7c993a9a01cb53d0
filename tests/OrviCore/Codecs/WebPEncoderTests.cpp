#include "OrviCore/Codecs/WebPEncoder.h"

#include "OrviCore/Render/DrawingContext.h"
#include "tests/OrviCore/Codecs/ImageTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace orvi;
// libwebp's own decoder checks what we encode.
using orvi::testing::Decoded;
using orvi::testing::decodeWebP;

namespace {

// A smooth gradient with a transparent left column whose colour is not black.
std::vector<uint8_t> gradient(int width, int height) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool clear = x == 0;
            rgba.insert(rgba.end(),
                        {static_cast<uint8_t>(x * 255 / width), static_cast<uint8_t>(y * 255 / height), 120,
                         static_cast<uint8_t>(clear ? 0 : 255)});
        }
    }
    return rgba;
}

// The largest channel difference; a lossy encoder may change the colour of a fully transparent
// pixel, so only alpha counts there.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int largest = 0;
    for (size_t pixel = 0; pixel < a.size(); pixel += 4) {
        const size_t first = a[pixel + 3] == 0 ? 3 : 0;
        for (size_t i = pixel + first; i < pixel + 4; ++i) {
            largest = std::max(largest, std::abs(a[i] - b[i]));
        }
    }
    return largest;
}

} // namespace

TEST(WebPEncoderTest, LossyKeepsSizeAlphaAndColoursWithinTolerance) {
    const std::vector<uint8_t> rgba = gradient(48, 32);
    const auto webp = WebPEncoder::encode(rgba, 48, 32, 85);
    ASSERT_TRUE(webp);
    const Decoded decoded = decodeWebP(*webp);
    ASSERT_EQ(decoded.width, 48);
    ASSERT_EQ(decoded.height, 32);
    EXPECT_LE(largestDifference(rgba, decoded.rgba), 12);
    EXPECT_EQ(decoded.rgba[3], 0);
    EXPECT_EQ(decoded.rgba[7], 255);
}

TEST(WebPEncoderTest, LosslessIsExactEvenUnderFullTransparency) {
    const std::vector<uint8_t> rgba = gradient(20, 9);
    const auto webp = WebPEncoder::encodeLossless(rgba, 20, 9);
    ASSERT_TRUE(webp);
    const Decoded decoded = decodeWebP(*webp);
    EXPECT_EQ(decoded.width, 20);
    EXPECT_EQ(decoded.rgba, rgba);
}

TEST(WebPEncoderTest, PictureIsEncodedWithStraightColours) {
    PixelSurface picture = *PixelSurface::make(16, 16);
    {
        DrawingContext context(picture);
        context.setFillColour({0.8, 0.2, 0.4, 0.5});
        context.fillRect({0, 0, 16, 16});
    }
    const auto webp = WebPEncoder::encode(picture, 100);
    ASSERT_TRUE(webp);
    const Decoded decoded = decodeWebP(*webp);
    ASSERT_EQ(decoded.width, 16);
    EXPECT_NEAR(decoded.rgba[0], 204, 6);
    EXPECT_NEAR(decoded.rgba[1], 51, 6);
    EXPECT_NEAR(decoded.rgba[2], 102, 6);
    EXPECT_NEAR(decoded.rgba[3], 128, 1);
}

TEST(WebPEncoderTest, RefusesBadSizesAndQualities) {
    const std::vector<uint8_t> rgba(4 * 3 * 4, 255);
    const std::span<const uint8_t> all(rgba);
    struct Case {
        std::span<const uint8_t> bytes;
        int width;
        int height;
        int quality;
    };
    for (const Case& bad :
         {Case{all.first(all.size() - 1), 4, 3, 80}, Case{all, 4, 2, 80}, Case{all, 0, 3, 80},
          Case{all, 4, 0, 80}, Case{all, -4, -3, 80}, Case{all, 4, 3, 101}, Case{all, 4, 3, -1}}) {
        EXPECT_FALSE(WebPEncoder::encode(bad.bytes, bad.width, bad.height, bad.quality));
        if (bad.quality == 80) {
            EXPECT_FALSE(WebPEncoder::encodeLossless(bad.bytes, bad.width, bad.height));
        }
    }
    EXPECT_TRUE(WebPEncoder::encode(all, 4, 3, 0));
    EXPECT_TRUE(WebPEncoder::encode(all, 4, 3, 100));
    // Beyond the largest side WebP can store.
    const std::vector<uint8_t> wide(16384 * 4, 255);
    EXPECT_FALSE(WebPEncoder::encodeLossless(wide, 16384, 1));
}
