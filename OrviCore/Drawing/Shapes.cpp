#include "OrviCore/Drawing/Shapes.h"

#include "OrviCore/Drawing/CaseNames.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ranges>

namespace orvi {

namespace {

constexpr std::array<std::string_view, allShapeKinds.size()> shapeRawNames{"rectangle", "ellipse", "triangle",
                                                                           "pentagon",  "hexagon", "line"};

constexpr int ellipsePoints = 96;
constexpr float sharpCorner = 0.001f;
constexpr float arcStep = 0.13089968f; // 7.5 degrees
constexpr float pi = 3.1415925f;
constexpr float twoPi = 6.283185f;

Shapes::FloatPoint operator+(Shapes::FloatPoint a, Shapes::FloatPoint b) {
    return {a.x + b.x, a.y + b.y};
}
Shapes::FloatPoint operator-(Shapes::FloatPoint a, Shapes::FloatPoint b) {
    return {a.x - b.x, a.y - b.y};
}
Shapes::FloatPoint operator*(Shapes::FloatPoint a, float s) {
    return {a.x * s, a.y * s};
}
float length(Shapes::FloatPoint a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}

// The arc that replaces the corner `b` between its neighbours `previous` and `next`.
void appendCornerArc(std::vector<Shapes::FloatPoint>& out, Shapes::FloatPoint previous, Shapes::FloatPoint b,
                     Shapes::FloatPoint next, float corner) {
    const Shapes::FloatPoint toPrevious = previous - b;
    const Shapes::FloatPoint toNext = next - b;
    const float previousLength = length(toPrevious);
    const float nextLength = length(toNext);
    if (corner <= sharpCorner || previousLength == 0 || nextLength == 0) {
        out.push_back(b);
        return;
    }
    const Shapes::FloatPoint u = toPrevious * (1 / previousLength);
    const Shapes::FloatPoint v = toNext * (1 / nextLength);
    const Shapes::FloatPoint bisector = u + v;
    const float bisectorLength = length(bisector);
    if (bisectorLength == 0) { // the neighbours lie in opposite directions: no corner
        out.push_back(b);
        return;
    }
    const float half = std::acos(std::clamp(u.x * v.x + u.y * v.y, -1.0f, 1.0f)) / 2;
    const float tangent = corner * std::min(previousLength, nextLength) * 0.5f;
    const Shapes::FloatPoint centre = b + bisector * (1 / bisectorLength) * (tangent / std::cos(half));
    const float radius = tangent * std::tan(half);

    const Shapes::FloatPoint startPoint = b + u * tangent - centre;
    const Shapes::FloatPoint endPoint = b + v * tangent - centre;
    const float start = std::atan2(startPoint.y, startPoint.x);
    float sweep = std::atan2(endPoint.y, endPoint.x) - start;
    while (sweep > pi) {
        sweep -= twoPi;
    }
    while (sweep < -pi) {
        sweep += twoPi;
    }
    if (!std::isfinite(sweep) || !std::isfinite(radius) || !std::isfinite(centre.x) ||
        !std::isfinite(centre.y)) {
        out.push_back(b); // a degenerate size leaves the corner sharp rather than an undefined step count
        return;
    }
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / arcStep)));
    for (int i = 0; i <= steps; ++i) {
        const float angle = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
}

} // namespace

std::string_view rawValue(ShapeKind kind) {
    return shapeRawNames[static_cast<size_t>(kind)];
}

std::optional<ShapeKind> shapeKindNamed(std::string_view rawName) {
    return caseNamed(allShapeKinds, rawName, [](ShapeKind kind) { return rawValue(kind); });
}

uint32_t wire(ShapeKind kind) {
    return static_cast<uint32_t>(kind) + 1;
}

std::optional<ShapeKind> shapeKindFromWire(uint32_t wire) {
    if (wire < 1 || wire > allShapeKinds.size()) {
        return std::nullopt;
    }
    return allShapeKinds[wire - 1];
}

int sides(ShapeKind kind) {
    switch (kind) {
    case ShapeKind::rectangle:
        return 4;
    case ShapeKind::triangle:
        return 3;
    case ShapeKind::pentagon:
        return 5;
    case ShapeKind::hexagon:
        return 6;
    case ShapeKind::ellipse:
    case ShapeKind::line:
        return 0;
    }
    return 0;
}

bool hasCorners(ShapeKind kind) {
    return sides(kind) > 0;
}

namespace Shapes {

Outline outline(ShapeKind kind, float width, float height, float rounding) {
    const double halfWidth = width / 2.0;
    const double halfHeight = height / 2.0;
    Outline result;
    if (kind == ShapeKind::ellipse) {
        result.closed = true;
        for (int i = 0; i < ellipsePoints; ++i) {
            const double angle = i * 2 * std::numbers::pi / ellipsePoints - std::numbers::pi / 2;
            result.points.push_back({halfWidth * std::cos(angle), halfHeight * std::sin(angle)});
        }
        return result;
    }
    if (kind == ShapeKind::line) {
        result.points = {{-halfWidth, 0}, {halfWidth, 0}};
        return result;
    }
    result.closed = true;
    const auto corners = vertices(kind, -width / 2, -height / 2, width / 2, height / 2);
    for (const FloatPoint point : roundedCorners(corners, rounding)) {
        result.points.push_back({point.x, point.y});
    }
    return result;
}

std::vector<FloatPoint> vertices(ShapeKind kind, float left, float top, float right, float bottom) {
    if (kind == ShapeKind::rectangle) {
        return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    }
    const int n = sides(kind);
    if (n == 0) {
        return {};
    }
    std::vector<FloatPoint> unit;
    for (int j = 0; j < n; ++j) {
        const float angle = static_cast<float>(j) * twoPi / static_cast<float>(n) - pi / 2;
        unit.push_back({std::cos(angle), std::sin(angle)});
    }
    const auto [minX, maxX] = std::ranges::minmax(unit | std::views::transform(&FloatPoint::x));
    const auto [minY, maxY] = std::ranges::minmax(unit | std::views::transform(&FloatPoint::y));
    std::vector<FloatPoint> stretched;
    for (const FloatPoint point : unit) {
        stretched.push_back({left + (right - left) * (point.x - minX) / (maxX - minX),
                             top + (bottom - top) * (point.y - minY) / (maxY - minY)});
    }
    return stretched;
}

std::vector<FloatPoint> roundedCorners(const std::vector<FloatPoint>& points, float corner) {
    const float fraction = std::clamp(std::isnan(corner) ? 0.0f : corner, 0.0f, 1.0f);
    const size_t n = points.size();
    std::vector<FloatPoint> arcs;
    for (size_t i = 0; i < n; ++i) {
        appendCornerArc(arcs, points[(i + n - 1) % n], points[i], points[(i + 1) % n], fraction);
    }
    std::vector<FloatPoint> result;
    for (const FloatPoint point : arcs) {
        if (result.empty() || !(result.back() == point)) {
            result.push_back(point);
        }
    }
    return result;
}

} // namespace Shapes

} // namespace orvi
