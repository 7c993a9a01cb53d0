#include "OrviCore/Canvas/ShapePlacement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvi::Shapes {

namespace {

NormalizedPoint at(float x, float y) {
    return NormalizedPoint{x, y, std::nullopt, std::nullopt};
}

// A canvas aspect that is no positive number counts as square.
float usableAspect(float aspect) {
    return std::isfinite(aspect) && aspect > 0 ? aspect : 1.0f;
}

} // namespace

NormalizedPoint snapped(ShapeKind kind, const NormalizedPoint& anchor, const NormalizedPoint& corner,
                        float aspect) {
    const float a = usableAspect(aspect);
    const float cx = std::clamp(corner.x, 0.0f, 1.0f);
    const float cy = std::clamp(corner.y, 0.0f, 1.0f);
    // Both extents in canvas-height fractions.
    const float dx = a * (cx - anchor.x);
    const float dy = cy - anchor.y;
    const float extent = std::max(std::abs(dx), std::abs(dy));
    if (!(extent > 0)) {
        return at(cx, cy);
    }
    const float sx = dx < 0 ? -1.0f : 1.0f;
    const float sy = dy < 0 ? -1.0f : 1.0f;
    const float tolerance = extent * snapTolerance;
    if (kind == ShapeKind::line) {
        if (std::abs(dy) <= tolerance) {
            return at(cx, anchor.y);
        }
        if (std::abs(dx) <= tolerance) {
            return at(anchor.x, cy);
        }
    }
    if (std::abs(std::abs(dx) - std::abs(dy)) <= tolerance) {
        // Equal extents, shrunk so the box stays on the canvas.
        const float room = std::min(a * (sx > 0 ? 1 - anchor.x : anchor.x), sy > 0 ? 1 - anchor.y : anchor.y);
        const float shrink = room < extent ? room / extent : 1.0f;
        return at(anchor.x + extent * sx * shrink / a, anchor.y + extent * sy * shrink);
    }
    return at(cx, cy);
}

std::optional<Placement> placement(ShapeKind kind, const NormalizedPoint& anchor,
                                   const NormalizedPoint& corner, float aspect) {
    const float a = usableAspect(aspect);
    const NormalizedPoint centre = at((anchor.x + corner.x) / 2, (anchor.y + corner.y) / 2);
    // Both extents in canvas-width fractions.
    const float dx = corner.x - anchor.x;
    const float dy = (corner.y - anchor.y) / a;
    const float smallest = minSide / a;
    if (kind == ShapeKind::line) {
        const float length = std::sqrt(dx * dx + dy * dy);
        if (!(length >= smallest)) {
            return std::nullopt;
        }
        const auto degrees = static_cast<float>(std::atan2(double(dy), double(dx)) * 180 / std::numbers::pi);
        float rotation = std::fmod(degrees, 360.0f);
        if (rotation < 0) {
            rotation += 360;
        }
        return Placement{centre, length, lineAspect, rotation};
    }
    if (!(std::abs(dx) >= smallest) || !(std::abs(dy) >= smallest)) {
        return std::nullopt;
    }
    return Placement{centre, std::abs(dx), std::abs(dx) / std::abs(dy), 0};
}

} // namespace orvi::Shapes
