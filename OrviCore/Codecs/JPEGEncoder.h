#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>
#include <vector>

// JPEG through libjpeg-turbo.
namespace orvi::JPEGEncoder {

// A colour picture at `quality` 1...100; premultiplied colour is kept as it is, which shows
// transparency as black. Absent for a mask, a bad quality or when libjpeg fails.
std::optional<std::vector<uint8_t>> encode(const PixelSurface& image, int quality);

} // namespace orvi::JPEGEncoder
