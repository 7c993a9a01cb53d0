#include "OrviCore/Fill/FillPaintingContour.h"

#include "OrviCore/Wire/FillContours.h"

#include <cstdlib>

namespace orvi::FillRaster {

namespace {

class VarintReader {
  public:
    explicit VarintReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // At most five 7-bit groups, low group first.
    std::optional<uint64_t> next() {
        uint64_t value = 0;
        for (int group = 0; group < 5; ++group) {
            if (at_ == bytes_.size()) {
                return std::nullopt;
            }
            const uint8_t byte = bytes_[at_++];
            value |= static_cast<uint64_t>(byte & 0x7F) << (7 * group);
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        return std::nullopt;
    }
    std::optional<int64_t> nextZigzag() {
        const std::optional<uint64_t> v = next();
        if (!v) {
            return std::nullopt;
        }
        return static_cast<int64_t>(*v >> 1) ^ -static_cast<int64_t>(*v & 1);
    }
    bool atEnd() const { return at_ == bytes_.size(); }

  private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

struct Point {
    int64_t x;
    int64_t y;
};

int64_t reach(Point a, Point b) {
    return std::llabs(a.x - b.x) + std::llabs(a.y - b.y);
}

double mid(int64_t a, int64_t b) {
    return (static_cast<double>(a) + static_cast<double>(b)) / 2;
}

void addRounded(std::vector<ContourPath::Element>& elements, const std::vector<Point>& points) {
    using Element = ContourPath::Element;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Point p = points[(i + n - 1) % n];
        const Point c = points[i];
        const Point q = points[(i + 1) % n];
        const bool smooth =
            reach(q, c) <= ContourPath::smoothReach && reach(c, p) <= ContourPath::smoothReach;
        const auto cx = static_cast<double>(c.x);
        const auto cy = static_cast<double>(c.y);
        if (i == 0) {
            elements.push_back(smooth ? Element{Element::move, mid(p.x, c.x), mid(p.y, c.y)}
                                      : Element{Element::move, cx, cy});
        }
        if (smooth) {
            elements.push_back({Element::line, mid(p.x, c.x), mid(p.y, c.y)});
            elements.push_back({Element::quadratic, mid(c.x, q.x), mid(c.y, q.y), cx, cy});
        } else {
            elements.push_back({Element::line, cx, cy});
        }
    }
    elements.push_back({Element::close});
}

} // namespace

std::optional<ContourPath> readContourPath(std::span<const uint8_t> bytes, int64_t gridWidth,
                                           int64_t gridHeight) {
    VarintReader reader(bytes);
    const std::optional<uint64_t> contours = reader.next();
    if (!contours || *contours < 1 || *contours > ContourPath::maxContours) {
        return std::nullopt;
    }
    ContourPath path;
    std::vector<Point> points;
    uint64_t total = 0;
    for (uint64_t k = 0; k < *contours; ++k) {
        const std::optional<uint64_t> n = reader.next();
        if (!n || *n < ContourPath::minPoints || *n > ContourPath::maxPoints) {
            return std::nullopt;
        }
        total += *n;
        if (total > ContourPath::maxPoints || !reader.next()) { // the hole flag is not needed
            return std::nullopt;
        }
        const std::optional<uint64_t> x = reader.next();
        const std::optional<uint64_t> y = reader.next();
        if (!x || !y) {
            return std::nullopt;
        }
        points.assign(1, Point{static_cast<int64_t>(*x), static_cast<int64_t>(*y)});
        for (uint64_t i = 1; i < *n; ++i) {
            const std::optional<int64_t> dx = reader.nextZigzag();
            const std::optional<int64_t> dy = reader.nextZigzag();
            if (!dx || !dy) {
                return std::nullopt;
            }
            points.push_back({points.back().x + *dx, points.back().y + *dy});
        }
        for (const Point& point : points) {
            if (point.x < 0 || point.x > gridWidth || point.y < 0 || point.y > gridHeight) {
                return std::nullopt;
            }
        }
        addRounded(path.elements, points);
    }
    if (!reader.atEnd()) {
        return std::nullopt;
    }
    return path;
}

std::optional<ContourPath> contourPath(std::span<const uint8_t> packedMask, int64_t gridWidth,
                                       int64_t gridHeight) {
    const std::optional<std::vector<uint8_t>> bytes =
        FillContours::encode(packedMask, gridWidth, gridHeight, false);
    if (!bytes) {
        return std::nullopt;
    }
    return readContourPath(*bytes, gridWidth, gridHeight);
}

void ContourPath::addTo(DrawingContext& context) const {
    cairo_t* cr = context.cairo();
    double x = 0;
    double y = 0;
    for (const Element& element : elements) {
        switch (element.kind) {
        case Element::move:
            cairo_move_to(cr, element.x, element.y);
            break;
        case Element::line:
            cairo_line_to(cr, element.x, element.y);
            break;
        case Element::quadratic: {
            // The cubic with the same curve: both handles two thirds of the way to the control point.
            constexpr double third = 2.0 / 3.0;
            cairo_curve_to(cr, x + third * (element.controlX - x), y + third * (element.controlY - y),
                           element.x + third * (element.controlX - element.x),
                           element.y + third * (element.controlY - element.y), element.x, element.y);
            break;
        }
        case Element::close:
            cairo_close_path(cr);
            break;
        }
        if (element.kind != Element::close) {
            x = element.x;
            y = element.y;
        }
    }
}

} // namespace orvi::FillRaster
