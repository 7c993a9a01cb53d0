#include "Orvi/Canvas/Surface/ClippedInk.h"

#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Render/StrokeRenderer.h"

#include <algorithm>
#include <optional>

namespace orvi {

void paintWithinClip(DrawingContext& context, const Stroke& stroke, double width, double height) {
    const BrushSpec spec = Brushes::brush(stroke);
    // Square caps at the cut ends are left to the whole stroke: their corners are not where the
    // joins they stand for would be.
    if (spec.paint != BrushPaint::line || spec.stamp || spec.cap != BrushCap::round ||
        stroke.points.size() < 3) {
        StrokeRenderer::paint(context, stroke, width, height, std::nullopt, spec);
        return;
    }
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(context.cairo(), &left, &top, &right, &bottom);
    // A whole diameter and two pixels: round joins and caps reach half of it, the antialiased edge a
    // pixel more.
    const double grow = width * static_cast<double>(stroke.width) * static_cast<double>(spec.widthFactor) + 2;
    const std::vector<NormalizedPoint>& points = stroke.points;
    std::optional<size_t> first;
    size_t last = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const double a = height * points[i].y;
        const double b = height * points[i + 1].y;
        if (std::max(a, b) + grow >= top && std::min(a, b) - grow <= bottom) {
            first = first.value_or(i);
            last = i;
        }
    }
    if (!first) {
        return;
    }
    if (*first == 0 && last + 2 == points.size()) {
        StrokeRenderer::paint(context, stroke, width, height, std::nullopt, spec);
        return;
    }
    Stroke part = stroke;
    part.points.assign(points.begin() + static_cast<std::ptrdiff_t>(*first),
                       points.begin() + static_cast<std::ptrdiff_t>(last + 2));
    StrokeRenderer::paint(context, part, width, height, std::nullopt, spec);
}

} // namespace orvi
