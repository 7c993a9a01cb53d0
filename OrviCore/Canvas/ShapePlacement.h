#pragma once

#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/Shapes.h"

#include <optional>

// Drawing a shape out with a drag: snapping the dragged corner, and the placement the drag gives.
// `aspect` is the canvas width / height.
namespace orvi::Shapes {

// Fraction of the larger drag extent within which the corner snaps.
inline constexpr float snapTolerance = 0.1f;
// The smallest side a drawn-out shape may have, as a fraction of the canvas height.
inline constexpr float minSide = 0.02f;
// Every line sticker's box is this many times longer than it is thick.
inline constexpr float lineAspect = 24;

struct Placement {
    NormalizedPoint center; // without pressure or time
    float width;            // fraction of the canvas width
    float aspectRatio;      // width / height
    float rotationDegrees;

    friend bool operator==(const Placement&, const Placement&) = default;
};

// The corner to use: lines snap level, upright or to 45 degrees, the other kinds to a square box
// kept on the canvas; otherwise the corner clamped onto the canvas.
NormalizedPoint snapped(ShapeKind kind, const NormalizedPoint& anchor, const NormalizedPoint& corner,
                        float aspect);

// None when the shape would be smaller than minSide.
std::optional<Placement> placement(ShapeKind kind, const NormalizedPoint& anchor,
                                   const NormalizedPoint& corner, float aspect);

} // namespace orvi::Shapes
