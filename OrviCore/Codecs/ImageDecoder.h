#pragma once

#include "OrviCore/Codecs/ImageHeader.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>
#include <span>

// Decoding of the three accepted formats (JPEG, PNG, WebP), told apart by their leading bytes.
namespace orvi::ImageDecoder {

// The stored size and orientation; no pixel is decoded.
std::optional<ImageHeader> header(std::span<const uint8_t> bytes);

// The picture in its stored orientation, premultiplied, without an alpha channel
// (PixelFormat::rgb24) when the format has none. It is shrunk while it decodes as far as it stays at
// least minWidth × minHeight, and never enlarged: ask for the stored size to get every pixel. Absent
// for bytes that do not decode, and when the decoder would hold more than maxDecodedPixels.
std::optional<PixelSurface> decode(std::span<const uint8_t> bytes, int64_t minWidth, int64_t minHeight);

} // namespace orvi::ImageDecoder
