#include "OrviCore/Media/StickerUploadEncoder.h"

#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Codecs/MediaPixels.h"
#include "OrviCore/Codecs/WebPEncoder.h"

#include "tests/OrviCore/Codecs/ImageTesting.h"
#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>

using namespace orvi;
using namespace orvi::testing;

namespace {

// Smooth colours with a little grain, like a photo: PNG packs them badly, WebP well.
uint32_t photo(int x, int y) {
    const uint32_t grain =
        ((static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u) * 2654435761u) >> 28;
    const auto channel = [grain](int value) {
        return static_cast<uint32_t>(std::clamp(value, 0, 239)) + grain;
    };
    return 0xFF000000u | channel(x * 2) << 16 | channel(100 + y) << 8 | channel(200 - x - y);
}

// The PNG grown to exactly `size` bytes by a text chunk before its end, pixels unchanged.
std::vector<uint8_t> paddedTo(std::vector<uint8_t> png, size_t size) {
    std::vector<uint8_t> chunk{'t', 'E', 'X', 't', 'k', 0};
    chunk.resize(size - png.size() - 8, 'x');
    const uint32_t length = static_cast<uint32_t>(chunk.size() - 4);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size())));
    const auto bigEndian = [](uint32_t word) {
        return std::vector<uint8_t>{static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                                    static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
    };
    std::vector<uint8_t> bytes = bigEndian(length);
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    const std::vector<uint8_t> check = bigEndian(crc);
    bytes.insert(bytes.end(), check.begin(), check.end());
    png.insert(png.end() - 12, bytes.begin(), bytes.end()); // before IEND
    return png;
}

std::string chunkOf(const std::vector<uint8_t>& webp) {
    return std::string(webp.begin() + 12, webp.begin() + 16);
}

} // namespace

TEST(StickerUploadEncoderTest, OpaqueStickerGoesAsLossyWebPWhenSmaller) {
    const std::vector<uint8_t> png = pngBytes(96, 64, photo);
    const StickerUpload upload = StickerUploadEncoder::encode(png);
    ASSERT_EQ(upload.mimeType, "image/webp");
    EXPECT_LT(upload.data.size(), png.size());
    EXPECT_EQ(chunkOf(upload.data), "VP8 ");
    const Decoded decoded = decodeWebP(upload.data);
    ASSERT_EQ(decoded.width, 96);
    ASSERT_EQ(decoded.height, 64);
    EXPECT_TRUE(near(decoded.argb(40, 30), photo(40, 30), 24));
    EXPECT_EQ(decoded.argb(40, 30) >> 24, 255u);
}

TEST(StickerUploadEncoderTest, OneTranslucentPixelMakesItLossless) {
    const Colours colours = [](int x, int y) {
        return x == 5 && y == 7 ? (photo(x, y) & 0x00FFFFFFu) | 0xFE000000u : photo(x, y);
    };
    const std::vector<uint8_t> png = pngBytes(96, 64, colours, {.colourType = PNG_COLOR_TYPE_RGB_ALPHA});
    const StickerUpload upload = StickerUploadEncoder::encode(png);
    ASSERT_EQ(upload.mimeType, "image/webp");
    EXPECT_EQ(chunkOf(upload.data), "VP8L");
    const Decoded decoded = decodeWebP(upload.data);
    ASSERT_EQ(decoded.width, 96);
    int wrong = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            // The translucent pixel passes through premultiplied colour once.
            wrong += !near(decoded.argb(x, y), colours(x, y), x == 5 && y == 7 ? 1 : 0);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(StickerUploadEncoderTest, WebPMustBeStrictlySmallerThanThePNG) {
    // A smooth gradient: its PNG is smaller than the lossy WebP of its pixels, so it can be padded
    // to that WebP's size exactly.
    const Colours gradient = [](int x, int y) {
        return 0xFF000000u | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y);
    };
    const std::vector<uint8_t> png = pngBytes(96, 64, gradient);
    const std::optional<PixelSurface> picture = ImageDecoder::decode(png, 96, 64);
    ASSERT_TRUE(picture);
    const std::optional<std::vector<uint8_t>> webp = WebPEncoder::encode(
        *MediaPixels::imagePixels(96, 64, *picture), 96, 64, StickerUploadEncoder::photoQuality);
    ASSERT_TRUE(webp);
    ASSERT_GT(webp->size(), png.size() + 14);
    EXPECT_EQ(StickerUploadEncoder::encode(png), (StickerUpload{png, "image/png"}));

    const std::vector<uint8_t> tie = paddedTo(png, webp->size());
    EXPECT_EQ(StickerUploadEncoder::encode(tie), (StickerUpload{tie, "image/png"}));
    const std::vector<uint8_t> larger = paddedTo(png, webp->size() + 1);
    EXPECT_EQ(StickerUploadEncoder::encode(larger), (StickerUpload{*webp, "image/webp"}));
}

TEST(StickerUploadEncoderTest, BytesThatAreNoPictureComeBackAsThePNG) {
    for (const std::vector<uint8_t>& junk :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3},
          std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}}) {
        EXPECT_EQ(StickerUploadEncoder::encode(junk), (StickerUpload{junk, "image/png"}));
    }
}
