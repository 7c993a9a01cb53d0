#include "Orvi/Canvas/Surface/StrokeReach.h"

#include "OrviCore/Drawing/Brushes.h"

#include <algorithm>

namespace orvi {

namespace {

// The stamps' own reach: scattered, enlarged by sparkle flakes or a wet edge, and a settle margin.
float stampReach(const BrushSpec& spec, float w) {
    const ProceduralStamp& stamp = *spec.stamp;
    const float sparkle = spec.sparkle ? 1.3f * spec.sparkle->flakeSize : 1.3f;
    const float f = std::max({1.0f, sparkle, spec.wetEdge ? spec.wetEdge->inset : 0.0f});
    const float s = std::max({spec.dynamics.minSize, spec.dynamics.maxSize, 1.0f});
    return std::max(3 * w, 0.01f) + std::max(w, 2 * (stamp.scatter + 1) * s * w * f);
}

} // namespace

std::optional<float> strokeReach(const Stroke& stroke) {
    const BrushSpec spec =
        stroke.brushRecipe ? stroke.brushRecipe->resolve() : Brushes::spec(stroke.tool, stroke.brushVersion);
    if (spec.paint != BrushPaint::line) {
        return std::nullopt;
    }
    const float w = spec.widthFactor * stroke.width;
    const float pressed = std::max(spec.dynamics.maxSize, 1.0f) * w * 2 + 0.005f;
    const float own = spec.stamp ? stampReach(spec, w) : w;
    return std::max(own, pressed);
}

} // namespace orvi
