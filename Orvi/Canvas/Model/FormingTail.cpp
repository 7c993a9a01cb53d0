#include "Orvi/Canvas/Model/FormingTail.h"

#include <algorithm>
#include <limits>

namespace orvi {

Rect FormingTail::pointBounds(std::span<const NormalizedPoint> points) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    if (points.empty()) {
        return {infinity, infinity, -infinity, -infinity};
    }
    float minX = points.front().x;
    float minY = points.front().y;
    float maxX = minX;
    float maxY = minY;
    for (const auto& point : points) {
        minX = std::min(minX, point.x);
        minY = std::min(minY, point.y);
        maxX = std::max(maxX, point.x);
        maxY = std::max(maxY, point.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace orvi
