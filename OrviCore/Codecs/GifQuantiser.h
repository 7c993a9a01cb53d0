#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <vector>

namespace orvi {

// A picture as a palette of at most 256 colours and one palette index a pixel, rows top-down.
struct IndexedImage {
    std::vector<uint32_t> palette; // 0xRRGGBB
    std::vector<uint8_t> indices;  // width × height
};

// Reduces an opaque colour picture to a palette of its own. A picture of 256 colours or fewer keeps
// them exactly; a richer one is cut by median into 256 boxes of 5-bit-a-channel colour cells, each
// pixel taking the mean colour of its box, without dithering. Translucent pixels count as their
// colour over black.
namespace GifQuantiser {

inline constexpr size_t maxColours = 256;

IndexedImage quantise(const PixelSurface& image);

} // namespace GifQuantiser

} // namespace orvi
