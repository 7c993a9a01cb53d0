#pragma once

#include <cstdint>
#include <vector>

namespace orvi {

// A point of a picture stroke in the unit square: x from the left edge, y from the top, both over
// the same side.
struct PicturePoint {
    double x = 0;
    double y = 0;
    friend bool operator==(PicturePoint, PicturePoint) = default;
};

// One stroke of the group picture pad: its colour as 0xAARRGGBB, its line width as a fraction of the
// picture's side, and the touch positions in the order they arrived; at least one from the start.
struct PictureStroke {
    uint32_t argb = 0;
    double width = 0;
    std::vector<PicturePoint> points;
    friend bool operator==(const PictureStroke&, const PictureStroke&) = default;
};

} // namespace orvi
