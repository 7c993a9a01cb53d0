#include "Orvi/Canvas/Surface/ClippedInk.h"

#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Render/StrokeRenderer.h"

#include <algorithm>
#include <vector>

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
    // A whole diameter and two device pixels: round joins and caps reach half of it, the antialiased
    // edge a pixel more.
    const double grow = width * static_cast<double>(stroke.width) * static_cast<double>(spec.widthFactor) +
                        2 * std::max(1.0, 1 / context.deviceScale());
    // The runs of segments that come that near the clip's rows, each with both its ends, so that a cut
    // end, capped, lies beyond the rows with the join it stands for. A segment beside the rows stays:
    // Cairo lays its edges along the clip's side, where they still decide how finely each row they
    // cross is sampled.
    const std::vector<NormalizedPoint>& points = stroke.points;
    std::vector<StrokeRenderer::PointRange> pieces;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const double a = height * points[i].y;
        const double b = height * points[i + 1].y;
        if (std::max(a, b) + grow < top || std::min(a, b) - grow > bottom) {
            continue;
        }
        if (!pieces.empty() && pieces.back().last == i + 1) {
            pieces.back().last = i + 2;
        } else {
            pieces.push_back({i, i + 2});
        }
    }
    if (!pieces.empty()) {
        StrokeRenderer::paintLinePieces(context, stroke, pieces, width, height, spec);
    }
}

} // namespace orvi
