#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvi {

// The body of a sticker upload and its MIME type ("image/webp" or "image/png").
struct StickerUpload {
    std::vector<uint8_t> data;
    std::string mimeType;

    friend bool operator==(const StickerUpload&, const StickerUpload&) = default;
};

namespace StickerUploadEncoder {

// The lossy WebP quality of a sticker without transparency.
inline constexpr int photoQuality = 95;

// A WebP when it is strictly smaller than the sticker's PNG (lossless when any pixel is not fully
// opaque), otherwise the PNG itself; never fails.
StickerUpload encode(std::span<const uint8_t> png);

} // namespace StickerUploadEncoder

} // namespace orvi
