#pragma once

#include "OrviCore/Codecs/ImageHeader.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>
#include <span>

// WebP through libwebp. A picture with alpha decodes premultiplied (PixelFormat::argb32), any
// other without an alpha channel (PixelFormat::rgb24). An animation gives its first frame.
namespace orvi::WebPDecoder {

std::optional<ImageHeader> header(std::span<const uint8_t> bytes);

// Decoded in its stored orientation, shrunk by libwebp's scaler to the size RowReducer's blocks
// would give, which stays at least minWidth × minHeight. libwebp holds whole-picture buffers for lossless and
// alpha data, so the stored size must fit maxDecodedPixels.
std::optional<PixelSurface> decode(std::span<const uint8_t> bytes, int64_t minWidth, int64_t minHeight);

} // namespace orvi::WebPDecoder
