#pragma once

#include "OrviCore/Codecs/ImageHeader.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>
#include <span>

// PNG through libpng. A picture with an alpha channel or a transparent colour decodes premultiplied
// (PixelFormat::argb32), any other without an alpha channel (PixelFormat::rgb24).
namespace orvi::PNGDecoder {

std::optional<ImageHeader> header(std::span<const uint8_t> bytes);

// Decoded in its stored orientation, shrunk by whole blocks as far as it stays at least
// minWidth × minHeight. An interlaced picture is held whole while it decodes, so it must fit
// maxDecodedPixels.
std::optional<PixelSurface> decode(std::span<const uint8_t> bytes, int64_t minWidth, int64_t minHeight);

} // namespace orvi::PNGDecoder
