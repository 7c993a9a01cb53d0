#pragma once

#include "OrviCore/Drawing/Shapes.h"

#include <cstdint>
#include <optional>

namespace orvi {

// The outline, colour and line of a shape sticker.
struct PlacedShape {
    static constexpr float maxStroke = 0.3f;

    ShapeKind kind = ShapeKind::rectangle;
    uint32_t argb = 0;
    float strokeWidth = 0; // above 0, at most maxStroke
    float corner = 0;      // rounding, 0...1

    // None unless the stroke width is finite and above 0; it is then lowered to at most maxStroke,
    // and the corner clamped to 0...1 (NaN or infinite giving 0).
    static std::optional<PlacedShape> make(ShapeKind kind, uint32_t argb, float strokeWidth, float corner);
    // The kind as a wire number, 1 (rectangle) to 6 (line); any other number gives none.
    static std::optional<PlacedShape> of(uint32_t kind, uint32_t argb, float strokeWidth, float corner);

    // Each given argument replaces its field, clamped as in `make`; a stroke width that is not finite
    // and above 0 is ignored, so the result is always a valid shape.
    PlacedShape replacing(std::optional<ShapeKind> kind, std::optional<uint32_t> argb,
                          std::optional<float> strokeWidth, std::optional<float> corner) const;

    friend bool operator==(const PlacedShape&, const PlacedShape&) = default;
};

} // namespace orvi
