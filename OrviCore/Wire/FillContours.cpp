#include "OrviCore/Wire/FillContours.h"

#include "OrviCore/Wire/Varint.h"

namespace orvi::FillContours {

namespace {

bool validGrid(int64_t width, int64_t height) {
    return width >= 1 && width <= maxGridSide && height >= 1 && height <= maxGridSide;
}

size_t packedSize(int64_t width, int64_t height) {
    return static_cast<size_t>((width * height + 7) / 8);
}

bool cellSet(std::span<const uint8_t> mask, int64_t index) {
    return (mask[static_cast<size_t>(index >> 3)] >> (7 - (index & 7)) & 1) != 0;
}

// Preference of a turn from one edge direction to the next: clockwise first, then straight on,
// then counter-clockwise, then back.
int turnRank(Edge::Direction from, Edge::Direction to) {
    static constexpr int rankOfTurn[4] = {1, 0, 3, 2};
    return rankOfTurn[(to - from + 4) % 4];
}

uint64_t zigzag(int64_t value) {
    return static_cast<uint64_t>(value) << 1 ^ static_cast<uint64_t>(value >> 63);
}

int64_t unzigzag(uint64_t value) {
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

// Every boundary edge, cell by cell in index order; none past the edge limit.
std::optional<std::vector<Edge>> boundaryEdges(std::span<const uint8_t> mask, int64_t width, int64_t height) {
    const int64_t stride = width + 1;
    std::vector<Edge> edges;
    for (int64_t y = 0; y < height; ++y) {
        for (int64_t x = 0; x < width; ++x) {
            const int64_t cell = x + y * width;
            if (!cellSet(mask, cell)) {
                continue;
            }
            const auto vertex = [&](int64_t vx, int64_t vy) {
                return static_cast<int32_t>(vx + vy * stride);
            };
            if (y == 0 || !cellSet(mask, cell - width)) {
                edges.push_back({vertex(x, y), vertex(x + 1, y), Edge::towardPlusX});
            }
            if (x == width - 1 || !cellSet(mask, cell + 1)) {
                edges.push_back({vertex(x + 1, y), vertex(x + 1, y + 1), Edge::towardPlusY});
            }
            if (y == height - 1 || !cellSet(mask, cell + width)) {
                edges.push_back({vertex(x + 1, y + 1), vertex(x, y + 1), Edge::towardMinusX});
            }
            if (x == 0 || !cellSet(mask, cell - 1)) {
                edges.push_back({vertex(x, y + 1), vertex(x, y), Edge::towardMinusY});
            }
            if (edges.size() > static_cast<size_t>(maxCorners)) {
                return std::nullopt;
            }
        }
    }
    return edges;
}

// The contours' vertices in walk order, each contour closed by its last edge; none when a walk
// gets stuck or runs longer than there are edges.
std::optional<std::vector<std::vector<Point>>> traceContours(const std::vector<Edge>& edges, int64_t width,
                                                             int64_t height) {
    const int64_t stride = width + 1;
    // Outgoing edges of each vertex, at most two (where set cells meet only at a corner).
    constexpr int32_t none = -1;
    std::vector<int32_t> firstOut(static_cast<size_t>(stride * (height + 1)), none);
    std::vector<int32_t> secondOut(edges.size(), none);
    for (size_t e = 0; e < edges.size(); ++e) {
        int32_t& first = firstOut[static_cast<size_t>(edges[e].start)];
        if (first == none) {
            first = static_cast<int32_t>(e);
        } else {
            secondOut[static_cast<size_t>(first)] = static_cast<int32_t>(e);
        }
    }
    const auto pointOf = [&](int32_t vertex) {
        return Point{static_cast<int32_t>(vertex % stride), static_cast<int32_t>(vertex / stride)};
    };

    std::vector<std::vector<Point>> contours;
    contours.reserve(std::max<size_t>(1, edges.size() / 16));
    std::vector<uint8_t> used(edges.size(), 0);
    for (size_t startEdge = 0; startEdge < edges.size(); ++startEdge) {
        if (used[startEdge]) {
            continue;
        }
        std::vector<Point> walk;
        const int32_t firstVertex = edges[startEdge].start;
        auto current = static_cast<int32_t>(startEdge);
        while (true) {
            const Edge& edge = edges[static_cast<size_t>(current)];
            used[static_cast<size_t>(current)] = 1;
            walk.push_back(pointOf(edge.start));
            if (edge.end == firstVertex) {
                break;
            }
            int32_t next = none;
            for (int32_t candidate = firstOut[static_cast<size_t>(edge.end)]; candidate != none;
                 candidate = secondOut[static_cast<size_t>(candidate)]) {
                if (!used[static_cast<size_t>(candidate)] &&
                    (next == none ||
                     turnRank(edge.direction, edges[static_cast<size_t>(candidate)].direction) <
                         turnRank(edge.direction, edges[static_cast<size_t>(next)].direction))) {
                    next = candidate;
                }
            }
            if (next == none || walk.size() > edges.size()) {
                return std::nullopt;
            }
            current = next;
        }
        contours.push_back(std::move(walk));
    }
    return contours;
}

// The points where the walk turns.
std::vector<Point> cornersOf(const std::vector<Point>& walk) {
    std::vector<Point> corners;
    const size_t count = walk.size();
    for (size_t i = 0; i < count; ++i) {
        const Point& previous = walk[(i + count - 1) % count];
        const Point& point = walk[i];
        const Point& next = walk[(i + 1) % count];
        if ((point.x != previous.x || point.x != next.x) && (point.y != previous.y || point.y != next.y)) {
            corners.push_back(point);
        }
    }
    return corners;
}

int64_t signedArea(const std::vector<Point>& corners) {
    int64_t area = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Point& a = corners[i];
        const Point& b = corners[(i + 1) % corners.size()];
        area += int64_t{a.x} * b.y - int64_t{b.x} * a.y;
    }
    return area;
}

} // namespace

std::optional<std::vector<uint8_t>> encode(std::span<const uint8_t> packedMask, int64_t width, int64_t height,
                                           bool onlyIfSmaller) {
    if (!validGrid(width, height) || packedMask.size() != packedSize(width, height)) {
        return std::nullopt;
    }
    const auto edges = boundaryEdges(packedMask, width, height);
    if (!edges || edges->empty()) {
        return std::nullopt;
    }
    const auto walks = traceContours(*edges, width, height);
    if (!walks) {
        return std::nullopt;
    }

    std::vector<uint8_t> bytes;
    varint::append(bytes, walks->size());
    for (const auto& walk : *walks) {
        const std::vector<Point> corners = cornersOf(walk);
        const int64_t area = signedArea(corners);
        if (corners.size() < 4 || area == 0) {
            return std::nullopt;
        }
        varint::append(bytes, corners.size());
        varint::append(bytes, area < 0 ? 1 : 0);
        varint::append(bytes, static_cast<uint64_t>(corners[0].x));
        varint::append(bytes, static_cast<uint64_t>(corners[0].y));
        for (size_t i = 1; i < corners.size(); ++i) {
            varint::append(bytes, zigzag(corners[i].x - corners[i - 1].x));
            varint::append(bytes, zigzag(corners[i].y - corners[i - 1].y));
            if (bytes.size() > maxEncodedBytes) {
                return std::nullopt;
            }
        }
    }
    if (onlyIfSmaller && bytes.size() >= packedMask.size()) {
        return std::nullopt;
    }
    return bytes;
}

namespace {

// Reads contours and fills them even-odd. A vertical side toggles the crossing parity of its
// column for each row it spans; those toggles are kept as a difference down each column, so a
// side costs the same whatever its length and memory stays one byte per vertex.
class ContourRasteriser {
  public:
    ContourRasteriser(std::span<const uint8_t> bytes, int64_t width, int64_t height)
        : bytes_(bytes), width_(width), height_(height),
          columnToggles_(static_cast<size_t>((width + 1) * (height + 1)), 0) {}

    std::optional<std::vector<uint8_t>> run() {
        const auto contourCount = read();
        if (!contourCount || *contourCount < 1 || *contourCount > static_cast<uint64_t>(maxContours)) {
            return std::nullopt;
        }
        int64_t cornerTotal = 0;
        for (uint64_t contour = 0; contour < *contourCount; ++contour) {
            const auto corners = readContour();
            if (!corners) {
                return std::nullopt;
            }
            cornerTotal += *corners;
            if (cornerTotal > maxCorners) {
                return std::nullopt;
            }
        }
        if (index_ != static_cast<int64_t>(bytes_.size())) {
            return std::nullopt;
        }
        return raster();
    }

  private:
    std::optional<uint64_t> read() {
        const auto value = varint::read(bytes_.data(), index_, static_cast<int64_t>(bytes_.size()));
        return value ? std::optional(*value) : std::nullopt;
    }

    // One contour; its corner count, or none when it is malformed.
    std::optional<int64_t> readContour() {
        const auto count = read();
        const auto hole = read();
        const auto firstX = read();
        const auto firstY = read();
        if (!count || *count < 4 || *count > static_cast<uint64_t>(maxCorners) || !hole || *hole > 1 ||
            !firstX || *firstX > static_cast<uint64_t>(width_) || !firstY ||
            *firstY > static_cast<uint64_t>(height_)) {
            return std::nullopt;
        }
        const Point first{static_cast<int32_t>(*firstX), static_cast<int32_t>(*firstY)};
        Point previous = first;
        int64_t area = 0;
        for (uint64_t i = 1; i < *count; ++i) {
            const auto dx = read();
            const auto dy = read();
            if (!dx || !dy) {
                return std::nullopt;
            }
            const int64_t moveX = unzigzag(*dx);
            const int64_t moveY = unzigzag(*dy);
            if (moveX < -previous.x || moveX > width_ - previous.x || moveY < -previous.y ||
                moveY > height_ - previous.y) {
                return std::nullopt;
            }
            const Point corner{static_cast<int32_t>(previous.x + moveX),
                               static_cast<int32_t>(previous.y + moveY)};
            if (!addSide(previous, corner, area)) {
                return std::nullopt;
            }
            previous = corner;
        }
        if (!addSide(previous, first, area) || area == 0 || (*hole == 1) != (area < 0)) {
            return std::nullopt;
        }
        return static_cast<int64_t>(*count);
    }

    // Adds one side to the contour's signed area and its crossings; false unless exactly one
    // coordinate changes.
    bool addSide(Point from, Point to, int64_t& area) {
        if ((from.x != to.x) == (from.y != to.y)) {
            return false;
        }
        area += int64_t{from.x} * to.y - int64_t{to.x} * from.y;
        if (from.x == to.x) {
            const int64_t top = std::min(from.y, to.y);
            const int64_t bottom = std::max(from.y, to.y); // never beyond the last row: y ≤ height
            columnToggles_[static_cast<size_t>(from.x + top * (width_ + 1))] ^= 1;
            columnToggles_[static_cast<size_t>(from.x + bottom * (width_ + 1))] ^= 1;
        }
        return true;
    }

    // Cell x of a row is set when an odd number of the row's crossings lie at or left of x.
    std::optional<std::vector<uint8_t>> raster() {
        const int64_t stride = width_ + 1;
        std::vector<uint8_t> crossingParity(static_cast<size_t>(stride), 0);
        std::vector<uint8_t> mask(static_cast<size_t>((width_ * height_ + 7) / 8), 0);
        bool anySet = false;
        for (int64_t row = 0; row < height_; ++row) {
            uint8_t inside = 0;
            for (int64_t x = 0; x <= width_; ++x) {
                crossingParity[static_cast<size_t>(x)] ^=
                    columnToggles_[static_cast<size_t>(x + row * stride)];
                inside ^= crossingParity[static_cast<size_t>(x)];
                if (inside && x < width_) {
                    const int64_t cell = x + row * width_;
                    mask[static_cast<size_t>(cell >> 3)] |= static_cast<uint8_t>(0x80 >> (cell & 7));
                    anySet = true;
                }
            }
            if (inside) {
                return std::nullopt; // an odd number of crossings in this row
            }
        }
        if (!anySet) {
            return std::nullopt;
        }
        return mask;
    }

    std::span<const uint8_t> bytes_;
    int64_t index_ = 0;
    int64_t width_;
    int64_t height_;
    std::vector<uint8_t> columnToggles_;
};

} // namespace

std::optional<std::vector<uint8_t>> decode(std::span<const uint8_t> bytes, int64_t width, int64_t height) {
    if (!validGrid(width, height) || bytes.empty() || bytes.size() > maxEncodedBytes) {
        return std::nullopt;
    }
    return ContourRasteriser(bytes, width, height).run();
}

} // namespace orvi::FillContours
