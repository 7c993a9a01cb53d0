#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvi {

// The outline of a shape sticker. Its wire number is its position here plus one.
enum class ShapeKind { rectangle, ellipse, triangle, pentagon, hexagon, line };

inline constexpr std::array<ShapeKind, 6> allShapeKinds{ShapeKind::rectangle, ShapeKind::ellipse,
                                                        ShapeKind::triangle,  ShapeKind::pentagon,
                                                        ShapeKind::hexagon,   ShapeKind::line};

// The text name, lower case ("rectangle").
std::string_view rawValue(ShapeKind kind);
// Exact: "Rectangle" and "circle" are none.
std::optional<ShapeKind> shapeKindNamed(std::string_view rawName);

uint32_t wire(ShapeKind kind);
// 1 (rectangle) to 6 (line); none for 0 and above 6.
std::optional<ShapeKind> shapeKindFromWire(uint32_t wire);

// Polygon corners: 0 for the ellipse and the line.
int sides(ShapeKind kind);
// Whether a corner rounding applies.
bool hasCorners(ShapeKind kind);

namespace Shapes {

struct Vertex {
    double x = 0;
    double y = 0;
    friend bool operator==(const Vertex&, const Vertex&) = default;
};

// The working points of polygon building.
struct FloatPoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const FloatPoint&, const FloatPoint&) = default;
};

struct Outline {
    std::vector<Vertex> points;
    bool closed = false; // join the last point to the first
    friend bool operator==(const Outline&, const Outline&) = default;
};

// The outline of a shape of the given size, centred on the origin, y growing downward. Corners
// are rounded by `rounding`, clamped to 0...1.
Outline outline(ShapeKind kind, float width, float height, float rounding);

// The corners of a polygon kind stretched onto the rectangle, the first at the top and the others
// clockwise on screen. The ellipse and the line have none.
std::vector<FloatPoint> vertices(ShapeKind kind, float left, float top, float right, float bottom);

// The closed polygon with every corner replaced by an arc; `corner` is clamped to 0...1, and at 1
// a square's corners become quarter circles of half the side.
std::vector<FloatPoint> roundedCorners(const std::vector<FloatPoint>& points, float corner);

} // namespace Shapes

} // namespace orvi
