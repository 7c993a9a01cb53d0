#pragma once

#include "OrviCore/Drawing/CanvasBackground.h"

#include <cstdint>

// The grid the fill engine floods and fill contours are stored on: its long side is 1536 cells and it
// is shaped like the canvas.
namespace orvi::FillRaster {

inline constexpr int64_t longEdge = 1536;

struct Size {
    int64_t width = 0;
    int64_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// The raster size for a canvas of `width` × `height` (both at least 1), rounded in single
// precision as every device does it: 3:4 gives 1152 × 1536.
Size size(int64_t width, int64_t height);
inline Size size(CanvasAspectRatio canvas) {
    return size(canvas.width, canvas.height);
}

} // namespace orvi::FillRaster
