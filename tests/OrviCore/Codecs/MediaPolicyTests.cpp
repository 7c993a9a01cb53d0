#include "OrviCore/Codecs/MediaPolicy.h"

#include "tests/OrviCore/Codecs/ImageTesting.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace orvi;
using MediaPolicy::Kind;
using MediaPolicy::Violation;
using Bytes = std::vector<uint8_t>;

namespace {

void putBigEndian(Bytes& bytes, uint32_t value, int count) {
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Headers only, padded to `size` bytes: enough to learn the pixel size, nothing to decode.
Bytes pngHeader(uint32_t width, uint32_t height, size_t size = 64) {
    Bytes bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes chunk{'I', 'H', 'D', 'R'};
    putBigEndian(chunk, width, 4);
    putBigEndian(chunk, height, 4);
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
    putBigEndian(bytes, 13, 4);
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    putBigEndian(bytes, static_cast<uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))), 4);
    putBigEndian(bytes, 0, 4);
    bytes.insert(bytes.end(), {'I', 'D', 'A', 'T'});
    bytes.resize(size);
    return bytes;
}

Bytes jpegHeader(uint32_t width, uint32_t height, size_t size = 64) {
    Bytes bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 8};
    putBigEndian(bytes, height, 2);
    putBigEndian(bytes, width, 2);
    bytes.insert(bytes.end(), {3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
    bytes.insert(bytes.end(), {0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0, 2, 0, 3, 0, 0, 63, 0});
    bytes.resize(size);
    return bytes;
}

// A real picture from each library's encoder.
uint32_t grey(int, int) {
    return 0x80808080u;
}

Bytes realPng(int width, int height) {
    return orvi::testing::pngBytes(width, height, grey);
}

Bytes realJpeg(int width, int height) {
    return orvi::testing::jpegBytes(width, height, grey);
}

Bytes realWebP(int width, int height) {
    return orvi::testing::webpBytes(width, height, grey, true);
}

Bytes text(std::string_view ascii) {
    return Bytes(ascii.begin(), ascii.end());
}

} // namespace

TEST(MediaPolicy, KindFromLeadingBytes) {
    const struct {
        Bytes bytes;
        std::optional<Kind> kind;
    } cases[] = {
        {{}, std::nullopt},
        {{0xFF, 0xD8}, std::nullopt},
        {{0xFF, 0xD8, 0xFF}, Kind::jpeg},
        {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A}, std::nullopt},
        {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, Kind::png},
        {text("RIFF\x01\x02\x03\x04WEBP"), Kind::webp},
        {text("RIFF\x01\x02\x03\x04WEB"), std::nullopt},
        {text("RIFF\x01\x02\x03\x04WAVE"), std::nullopt},
        {text("GIF89a"), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MediaPolicy::kind(c.bytes), c.kind) << c.bytes.size();
    }
}

TEST(MediaPolicy, KindRawValues) {
    EXPECT_EQ(MediaPolicy::rawValue(Kind::webp), "image/webp");
    EXPECT_EQ(MediaPolicy::kindFromRaw("image/png"), Kind::png);
    EXPECT_EQ(MediaPolicy::kindFromRaw("image/PNG"), std::nullopt);
    EXPECT_EQ(MediaPolicy::allKinds(), (std::vector<Kind>{Kind::webp, Kind::jpeg, Kind::png}));
}

TEST(MediaPolicy, DimensionsOfRealPictures) {
    EXPECT_EQ(MediaPolicy::dimensions(realPng(7, 3)), (MediaPolicy::Dimensions{7, 3}));
    EXPECT_EQ(MediaPolicy::dimensions(realJpeg(5, 9)), (MediaPolicy::Dimensions{5, 9}));
    EXPECT_EQ(MediaPolicy::dimensions(realWebP(11, 4)), (MediaPolicy::Dimensions{11, 4}));
    EXPECT_EQ(MediaPolicy::dimensions(pngHeader(20000, 1)), (MediaPolicy::Dimensions{20000, 1}));
}

TEST(MediaPolicy, DimensionsOfBrokenHeadersAreAbsent) {
    auto png = realPng(7, 3);
    png[20] ^= 0xFF; // the header's checksum no longer matches
    EXPECT_EQ(MediaPolicy::dimensions(png), std::nullopt);
    png = realPng(7, 3);
    png.resize(20);
    EXPECT_EQ(MediaPolicy::dimensions(png), std::nullopt);
    EXPECT_EQ(MediaPolicy::dimensions(Bytes{0xFF, 0xD8, 0xFF}), std::nullopt);
    EXPECT_EQ(MediaPolicy::dimensions(jpegHeader(0, 10)), std::nullopt);
    EXPECT_EQ(MediaPolicy::dimensions(text("RIFF\x01\x02\x03\x04WEBPVP8 ")), std::nullopt);
    EXPECT_EQ(MediaPolicy::dimensions(text("not a picture")), std::nullopt);
}

TEST(MediaPolicy, CheckMedia) {
    EXPECT_EQ(MediaPolicy::checkMedia({}, std::nullopt), std::unexpected(Violation::unsupportedType));
    EXPECT_EQ(MediaPolicy::checkMedia(jpegHeader(8192, 8192, 8388608), Kind::jpeg), Kind::jpeg);
    EXPECT_EQ(MediaPolicy::checkMedia(jpegHeader(8192, 8192, 8388609), Kind::jpeg),
              std::unexpected(Violation::tooLarge));
    EXPECT_EQ(MediaPolicy::checkMedia(jpegHeader(8193, 8192), std::nullopt),
              std::unexpected(Violation::invalidDimensions));
    EXPECT_EQ(MediaPolicy::checkMedia(pngHeader(8192, 8193), std::nullopt),
              std::unexpected(Violation::invalidDimensions));
    EXPECT_EQ(MediaPolicy::checkMedia(realPng(2, 2), Kind::jpeg),
              std::unexpected(Violation::unsupportedType));
    EXPECT_EQ(MediaPolicy::checkMedia(realPng(2, 2), std::nullopt), Kind::png);
    EXPECT_EQ(MediaPolicy::checkMedia(realWebP(2, 2), Kind::webp), Kind::webp);
    EXPECT_EQ(MediaPolicy::checkMedia(Bytes{0xFF, 0xD8, 0xFF, 0}, std::nullopt),
              std::unexpected(Violation::invalidDimensions));
}

TEST(MediaPolicy, CheckSticker) {
    EXPECT_EQ(MediaPolicy::checkSticker({}), std::unexpected(Violation::unsupportedType));
    EXPECT_EQ(MediaPolicy::checkSticker(realWebP(2, 2)), std::unexpected(Violation::unsupportedType));
    EXPECT_EQ(MediaPolicy::checkSticker(realJpeg(2, 2)), std::unexpected(Violation::unsupportedType));
    EXPECT_TRUE(MediaPolicy::checkSticker(pngHeader(1, 1, 2097152)).has_value());
    EXPECT_EQ(MediaPolicy::checkSticker(pngHeader(1, 1, 2097153)), std::unexpected(Violation::tooLarge));
    // The pixel size of a sticker is not judged here.
    EXPECT_TRUE(MediaPolicy::checkSticker(pngHeader(9000, 9000)).has_value());
}

TEST(MediaPolicy, CheckDelta) {
    for (int64_t size : {1, 2097152}) {
        EXPECT_TRUE(MediaPolicy::checkDelta(size).has_value()) << size;
    }
    for (int64_t size : {0, -1, 2097153}) {
        EXPECT_EQ(MediaPolicy::checkDelta(size), std::unexpected(Violation::tooLarge)) << size;
    }
}
