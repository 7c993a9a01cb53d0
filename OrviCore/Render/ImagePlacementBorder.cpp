#include "OrviCore/Render/ImagePlacement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvi::ImagePlacement {

namespace {

constexpr double pi = std::numbers::pi;
// Beyond this many holes the perforation is far finer than a pixel; it is left out rather than
// building millions of circles.
constexpr double holeLimit = 100000;

// The point `distance` along the edge of a rounded rectangle, clockwise on screen from the start of
// its top edge.
Hole alongEdge(const Rect& rect, double corner, double perimeter, double distance, double radius) {
    double d = std::fmod(distance, perimeter);
    if (d < 0) {
        d += perimeter;
    }
    const double across = rect.width - 2 * corner;
    const double down = rect.height - 2 * corner;
    const double quarter = corner * pi / 2;
    const auto arc = [&](double x, double y, double angle) {
        return Hole{x + corner * std::cos(angle), y + corner * std::sin(angle), radius};
    };
    if (d < across) {
        return {rect.x + corner + d, rect.y, radius};
    }
    d -= across;
    if (d < quarter) {
        return arc(rect.maxX() - corner, rect.y + corner, d / corner - pi / 2);
    }
    d -= quarter;
    if (d < down) {
        return {rect.maxX(), rect.y + corner + d, radius};
    }
    d -= down;
    if (d < quarter) {
        return arc(rect.maxX() - corner, rect.maxY() - corner, d / corner);
    }
    d -= quarter;
    if (d < across) {
        return {rect.maxX() - corner - d, rect.maxY(), radius};
    }
    d -= across;
    if (d < quarter) {
        return arc(rect.x + corner, rect.maxY() - corner, pi / 2 + d / corner);
    }
    d -= quarter;
    if (d < down) {
        return {rect.x, rect.maxY() - corner - d, radius};
    }
    d -= down;
    return arc(rect.x + corner, rect.y + corner, pi + d / corner);
}

} // namespace

std::vector<Hole> stampHoles(const Rect& outer, double corner, double thickness) {
    const double radius = 0.45 * thickness;
    const double unit = 3 * radius;
    if (!std::isfinite(unit) || unit <= 0 || outer.width <= 0 || outer.height <= 0) {
        return {};
    }
    std::vector<Hole> holes;
    if (corner > 0) {
        const double c = std::min(corner, std::min(outer.width, outer.height) / 2);
        const double perimeter = 2 * pi * c + 2 * (outer.width - 2 * c) + 2 * (outer.height - 2 * c);
        const double count = std::max(std::round(perimeter / unit), 8.0);
        if (!(count <= holeLimit)) {
            return {};
        }
        const int n = static_cast<int>(count);
        for (int k = 0; k < n; ++k) {
            holes.push_back(alongEdge(outer, c, perimeter, perimeter * k / n, radius));
        }
        return holes;
    }
    const double columns = std::max(std::round(outer.width / unit), 2.0);
    const double rows = std::max(std::round(outer.height / unit), 2.0);
    if (!(columns + rows <= holeLimit)) {
        return {};
    }
    for (int i = 0; i <= static_cast<int>(columns); ++i) {
        const double x = outer.x + outer.width / columns * i;
        holes.push_back({x, outer.y, radius});
        holes.push_back({x, outer.maxY(), radius});
    }
    for (int j = 0; j <= static_cast<int>(rows); ++j) {
        const double y = outer.y + outer.height / rows * j;
        holes.push_back({outer.x, y, radius});
        holes.push_back({outer.maxX(), y, radius});
    }
    return holes;
}

void paintBorder(DrawingContext& context, const Rect& picture, double radius, double stroke,
                 RevisionWire::FrameStyle style, uint32_t argb) {
    if (!std::isfinite(picture.x) || !std::isfinite(picture.y) || !std::isfinite(picture.width) ||
        !std::isfinite(picture.height) || !std::isfinite(radius) || !std::isfinite(stroke) || stroke <= 0) {
        return;
    }
    Rect outer = picture.insetBy(-stroke, -stroke);
    if (style == RevisionWire::FrameStyle::polaroid) {
        outer.height += 2.5 * stroke;
    }
    const double outerRadius = radius > 0 ? radius + stroke : 0;
    const bool perforated = style == RevisionWire::FrameStyle::stamp;
    context.save();
    if (perforated) {
        context.beginLayer(outer);
    }
    context.setFillColour(RGBA::fromARGB(argb));
    context.addRoundedRect(outer, outerRadius);
    context.addRoundedRect(picture, radius);
    context.fillPath(FillRule::evenOdd);
    if (perforated) {
        for (const Hole& hole : stampHoles(outer, outerRadius, stroke)) {
            context.addEllipse(
                {hole.x - hole.radius, hole.y - hole.radius, 2 * hole.radius, 2 * hole.radius});
        }
        context.setFillColour({0, 0, 0, 1});
        context.setBlendMode(BlendMode::destinationOut);
        context.fillPath(FillRule::winding);
        context.endLayer();
    }
    context.restore();
}

} // namespace orvi::ImagePlacement
