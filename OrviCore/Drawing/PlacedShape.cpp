#include "OrviCore/Drawing/PlacedShape.h"

#include "OrviCore/Drawing/UnitClamp.h"

#include <algorithm>
#include <cmath>

namespace orvi {

std::optional<PlacedShape> PlacedShape::make(ShapeKind kind, uint32_t argb, float strokeWidth, float corner) {
    if (!std::isfinite(strokeWidth) || strokeWidth <= 0) {
        return std::nullopt;
    }
    return PlacedShape{kind, argb, std::min(strokeWidth, maxStroke), clampedOrZero(corner, 1)};
}

std::optional<PlacedShape> PlacedShape::of(uint32_t kind, uint32_t argb, float strokeWidth, float corner) {
    const auto shapeKind = shapeKindFromWire(kind);
    if (!shapeKind) {
        return std::nullopt;
    }
    return make(*shapeKind, argb, strokeWidth, corner);
}

PlacedShape PlacedShape::replacing(std::optional<ShapeKind> kind, std::optional<uint32_t> argb,
                                   std::optional<float> strokeWidth, std::optional<float> corner) const {
    const bool usableWidth = strokeWidth && std::isfinite(*strokeWidth) && *strokeWidth > 0;
    return make(kind.value_or(this->kind), argb.value_or(this->argb),
                usableWidth ? *strokeWidth : this->strokeWidth, corner.value_or(this->corner))
        .value_or(*this);
}

} // namespace orvi
