#pragma once

#include "OrviCore/Render/DrawingContext.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvi::FillRaster {

// A fill's outline in grid units, corners of short edges rounded, filled even-odd so that holes
// need no flag of their own.
struct ContourPath {
    struct Element {
        enum Kind : uint8_t { move, line, quadratic, close };
        Kind kind;
        double x = 0; // the end point
        double y = 0;
        double controlX = 0; // of a quadratic curve only
        double controlY = 0;
        friend bool operator==(const Element&, const Element&) = default;
    };
    std::vector<Element> elements;

    static constexpr int64_t maxContours = 10000;
    static constexpr int64_t minPoints = 4;
    static constexpr int64_t maxPoints = 100000; // in one contour and over all of them
    // A corner is rounded when both its edges are at most this long (summed coordinate moves).
    static constexpr int64_t smoothReach = 8;

    // Appends the path to the context's current path.
    void addTo(DrawingContext& context) const;
};

// The path of fill contour bytes, or none when they are malformed, pass the limits, leave the grid
// or have bytes left over.
std::optional<ContourPath> readContourPath(std::span<const uint8_t> bytes, int64_t gridWidth,
                                           int64_t gridHeight);

// The outline of a fill's packed mask; none when its contours cannot be had or read.
std::optional<ContourPath> contourPath(std::span<const uint8_t> packedMask, int64_t gridWidth,
                                       int64_t gridHeight);

} // namespace orvi::FillRaster
