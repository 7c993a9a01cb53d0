#pragma once

#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Render/DrawingContext.h"

#include <cstdint>
#include <span>
#include <string>

namespace orvi {

// The part of the stroke in progress that may still change: the points from `from` on, and their
// bounds in canvas-normalised units. The surface redraws only around it.
struct FormingTail {
    std::string id;
    int64_t from = 0;
    Rect bounds;

    friend bool operator==(const FormingTail&, const FormingTail&) = default;

    // The box of the points, found in floats; no points give the null rectangle (origin at plus
    // infinity, size minus infinity).
    static Rect pointBounds(std::span<const NormalizedPoint> points);
};

} // namespace orvi
