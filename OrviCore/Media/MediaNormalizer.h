#pragma once

#include "OrviCore/Canvas/PhotoCrop.h"
#include "OrviCore/Codecs/MediaPolicy.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Pictures the user picked or shot, turned into the bytes a note uploads, and the decoding and
// turning the photo screens use. Every operation is absent when the bytes cannot be decoded,
// drawn or encoded.
namespace orvi::MediaNormalizer {

struct Image {
    std::vector<uint8_t> data; // the encoded picture
    int64_t width;
    int64_t height;

    friend bool operator==(const Image&, const Image&) = default;
};

// The largest side of a stored picture that is decoded at all.
inline constexpr int64_t maxSide = 65536;

// A JPEG upright within the background long edge, transparency turned black.
std::optional<Image> background(std::span<const uint8_t> bytes);
// The crop's part of the photo, turned by its quarter turns (the stored orientation is not
// applied) and within the background long edge: a JPEG, or a WebP keeping the transparency
// outside the frame when the crop's frame shows something.
std::optional<Image> cropBackground(std::span<const uint8_t> bytes, const PhotoCrop& crop);
// A PNG of at most MediaPolicy::maxStickerBytes, upright, transparency kept, at the first long edge
// of stickerLongEdges that fits.
std::optional<Image> sticker(std::span<const uint8_t> bytes);

// Decoded upright, scaled so that its long edge is at most `longEdge`, never enlarged. With
// `opaque` it has no alpha channel and transparency shows black; otherwise it is premultiplied.
// A large picture is shrunk while it decodes and never held whole.
std::optional<PixelSurface> upright(std::span<const uint8_t> bytes, int64_t longEdge, bool opaque);
// Turned clockwise by 0 to 3 quarters, pixels copied exactly; absent for other counts.
std::optional<PixelSurface> rotated(const PixelSurface& image, int64_t quarterTurns);
// The size with the long edge brought down to `longEdge`, each side rounded and at least 1.
MediaPolicy::Dimensions targetSize(int64_t width, int64_t height, int64_t longEdge);

// The long edges a sticker tries, each 85 % of the one before, while above the smallest allowed.
const std::vector<int64_t>& stickerLongEdges();

} // namespace orvi::MediaNormalizer
