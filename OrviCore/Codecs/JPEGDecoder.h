#pragma once

#include "OrviCore/Codecs/ImageHeader.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>
#include <span>

// JPEG through libjpeg-turbo. Pictures decode without an alpha channel (PixelFormat::rgb24).
namespace orvi::JPEGDecoder {

std::optional<ImageHeader> header(std::span<const uint8_t> bytes);

// Decoded in its stored orientation, shrunk by libjpeg's scaled decoding (eighths) and then by
// whole blocks as far as it stays at least minWidth × minHeight.
std::optional<PixelSurface> decode(std::span<const uint8_t> bytes, int64_t minWidth, int64_t minHeight);

} // namespace orvi::JPEGDecoder
