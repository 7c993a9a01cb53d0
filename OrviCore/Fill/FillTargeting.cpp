#include "OrviCore/Fill/FillTargeting.h"

#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Drawing/ResolvedStyles.h"
#include "OrviCore/Fill/GridIndex.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace orvi {

FillTarget::Kind FillTarget::kind() const {
    if (std::holds_alternative<StrokeCase>(value_)) {
        return Kind::stroke;
    }
    if (std::holds_alternative<FillCase>(value_)) {
        return Kind::fill;
    }
    return std::get<Kind>(value_);
}

const FillTarget::Recolour* FillTarget::stroke() const {
    const auto* payload = std::get_if<StrokeCase>(&value_);
    return payload ? &payload->target : nullptr;
}

const FillTarget::Recolour* FillTarget::fill() const {
    const auto* payload = std::get_if<FillCase>(&value_);
    return payload ? &payload->target : nullptr;
}

namespace FillTargeting {

namespace {

// Half the rendered width, widened by the brush's largest size swing.
float halfWidth(const Stroke& stroke) {
    const BrushSpec spec = Brushes::brush(stroke);
    return std::max(spec.dynamics.maxSize, 1.0f) * (spec.widthFactor * stroke.width) * 0.5f;
}

// Whether the tap lies within `reach` of the stroke's polyline; y is divided by the aspect factor so
// that every distance is in canvas-width units.
bool hits(const Stroke& stroke, float x, float y, float aspect, float reach) {
    const std::vector<NormalizedPoint>& points = stroke.points;
    const float ty = y / aspect;
    if (points.empty()) {
        return false;
    }
    if (points.size() == 1) {
        return std::hypot(points[0].x - x, points[0].y / aspect - ty) <= reach;
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const float x0 = points[i].x;
        const float y0 = points[i].y / aspect;
        const float x1 = points[i + 1].x;
        const float y1 = points[i + 1].y / aspect;
        if (x < std::min(x0, x1) - reach || std::max(x0, x1) + reach < x || ty < std::min(y0, y1) - reach ||
            std::max(y0, y1) + reach < ty) {
            continue;
        }
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        float t = 0;
        if (std::abs(dx) >= 1e-9f || std::abs(dy) >= 1e-9f) {
            const float u = ((x - x0) * dx + (ty - y0) * dy) / (dx * dx + dy * dy);
            t = u <= 0 ? 0 : (u > 1 ? 1 : u);
        }
        if (std::hypot(x - (x0 + dx * t), ty - (y0 + dy * t)) <= reach) {
            return true;
        }
    }
    return false;
}

bool isDrawnInk(const Stroke& stroke) {
    return stroke.tool != DrawingTool::eraser && stroke.tool != DrawingTool::fill;
}

FillTarget strokeAnswer(const Stroke& stroke, const Editable& editable) {
    return editable(stroke.strokeID) ? FillTarget::stroke(stroke.strokeID, stroke.colorARGB)
                                     : FillTarget::noTarget();
}

// Under a fill painted beneath the lines, the first line stroke below it that the tap hits.
const Stroke* lineBelow(const std::vector<Mark>& marks, size_t fillIndex, float x, float y, float aspect) {
    for (size_t i = fillIndex; i-- > 0;) {
        const Stroke* stroke = marks[i].ink();
        if (stroke && stroke->isRestylable() && Brushes::brush(*stroke).paint == BrushPaint::line &&
            hits(*stroke, x, y, aspect, halfWidth(*stroke))) {
            return stroke;
        }
    }
    return nullptr;
}

} // namespace

FillTarget target(const std::vector<Mark>& marks, const NormalizedPoint& tap, CanvasAspectRatio aspectRatio,
                  float fingerTolerance, const Editable& editable, const ImageCovers& imageCovers) {
    const float x = tap.x;
    const float y = tap.y;
    if (!(x >= 0 && x <= 1 && y >= 0 && y <= 1)) {
        return FillTarget::noTarget();
    }
    const std::vector<Mark> resolved = resolvedStyles(marks);
    const float aspect = aspectRatio.ratio();
    const NormalizedPoint point{x, y, {}, {}};
    for (size_t i = resolved.size(); i-- > 0;) {
        const Mark& mark = resolved[i];
        if (const Sticker* sticker = mark.image()) {
            const bool covered =
                imageCovers ? imageCovers(*sticker, point) : sticker->covers(point, aspectRatio, 0);
            if (covered) {
                break;
            }
        } else if (const Stroke* stroke = mark.ink()) {
            if (isDrawnInk(*stroke) && hits(*stroke, x, y, aspect, halfWidth(*stroke))) {
                return strokeAnswer(*stroke, editable);
            }
        } else if (const Fill* fill = mark.fill(); fill && fill->covers(point)) {
            if (!fill->paintsOver()) {
                if (const Stroke* line = lineBelow(resolved, i, x, y, aspect)) {
                    return strokeAnswer(*line, editable);
                }
            }
            return editable(fill->fillID) ? FillTarget::fill(fill->fillID, fill->colorARGB)
                                          : FillTarget::noTarget();
        }
    }
    if (fingerTolerance > 0) {
        for (size_t i = resolved.size(); i-- > 0;) {
            const Stroke* stroke = resolved[i].ink();
            if (!stroke || !isDrawnInk(*stroke)) {
                continue;
            }
            const float half = halfWidth(*stroke);
            if (half < fingerTolerance && hits(*stroke, x, y, aspect, fingerTolerance + half)) {
                return editable(stroke->strokeID) ? FillTarget::stroke(stroke->strokeID, stroke->colorARGB)
                                                  : FillTarget::newRegion();
            }
        }
    }
    return FillTarget::newRegion();
}

std::vector<Fill> fillsNear(const std::vector<Mark>& marks, const NormalizedPoint& tap, int64_t radius) {
    std::vector<Fill> found;
    if (!std::isfinite(tap.x) || !std::isfinite(tap.y) || radius < 0) {
        return found;
    }
    // A tap past an edge counts at that edge; clamped first, so no product with the grid's size
    // overflows, however far out the tap lies.
    const float x = std::clamp(tap.x, 0.0f, 1.0f);
    const float y = std::clamp(tap.y, 0.0f, 1.0f);
    const std::vector<Fill> all = fills(resolvedStyles(marks));
    std::set<std::string> seen;
    for (auto fill = all.rbegin(); fill != all.rend(); ++fill) {
        if (seen.contains(fill->fillID)) {
            continue;
        }
        const auto column = gridIndex(x * static_cast<float>(fill->gridWidth), fill->gridWidth);
        const auto row = gridIndex(y * static_cast<float>(fill->gridHeight), fill->gridHeight);
        if (!column || !row) {
            continue;
        }
        bool near = false;
        for (int64_t dy = -radius; dy <= radius && !near; ++dy) {
            for (int64_t dx = -radius; dx <= radius && !near; ++dx) {
                const int64_t c = *column + dx;
                const int64_t r = *row + dy;
                near = dx * dx + dy * dy <= radius * radius && c >= 0 && c < fill->gridWidth && r >= 0 &&
                       r < fill->gridHeight && fill->covers(c + fill->gridWidth * r);
            }
        }
        if (near) {
            seen.insert(fill->fillID);
            found.push_back(*fill);
        }
    }
    return found;
}

} // namespace FillTargeting

} // namespace orvi
