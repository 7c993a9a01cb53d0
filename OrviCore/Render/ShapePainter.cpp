#include "OrviCore/Render/ShapePainter.h"

#include "OrviCore/Drawing/Shapes.h"
#include "OrviCore/Drawing/Sticker.h"

#include <cmath>
#include <numbers>

namespace orvi::ShapePainter {

void paint(DrawingContext& context, const Sticker& sticker, double width, double height,
           std::optional<uint32_t> colorOverride) {
    if (!sticker.shape) {
        return;
    }
    const PlacedShape& shape = *sticker.shape;
    const double w = width * sticker.width;
    if (!std::isfinite(w) || !(w > 0)) {
        return;
    }
    const double h = w / sticker.aspectRatio;
    if (!std::isfinite(h) || !(h > 0)) {
        return;
    }
    const Shapes::Outline outline =
        Shapes::outline(shape.kind, static_cast<float>(w), static_cast<float>(h), shape.corner);
    if (outline.points.empty()) {
        return;
    }
    context.save();
    context.translate(width * sticker.center.x, height * sticker.center.y);
    context.rotate(sticker.rotationDegrees * std::numbers::pi / 180);
    context.moveTo(outline.points[0].x, outline.points[0].y);
    for (size_t i = 1; i < outline.points.size(); ++i) {
        context.lineTo(outline.points[i].x, outline.points[i].y);
    }
    if (outline.closed) {
        context.closePath();
    }
    context.setStrokeColour(RGBA::fromARGB(colorOverride.value_or(shape.argb)));
    context.strokePath(width * shape.strokeWidth, LineCap::round, LineJoin::round);
    context.restore();
}

} // namespace orvi::ShapePainter
