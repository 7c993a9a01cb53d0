#include "OrviCore/Tools/ArcGeometry.h"

#include <cmath>

namespace orvi {

namespace {

float clampedFraction(float t) {
    if (t <= 0) {
        return 0;
    }
    return t > 1 ? 1 : t;
}

} // namespace

float ArcGeometry::y(float apex, float x) const {
    const float dx = x - width * 0.5f;
    if (std::abs(dx) < radius) {
        return apex + radius - std::sqrt(radius * radius - dx * dx);
    }
    return apex + radius + (std::abs(dx) - radius);
}

std::vector<float> ArcGeometry::spread(int64_t count, float start, float end) const {
    if (count <= 0) {
        return {};
    }
    if (count == 1) {
        return {(start + end) * 0.5f};
    }
    std::vector<float> positions;
    positions.reserve(static_cast<size_t>(count));
    for (int64_t index = 0; index < count; ++index) {
        positions.push_back(start +
                            ((end - start) * static_cast<float>(index)) / static_cast<float>(count - 1));
    }
    return positions;
}

float ArcGeometry::x(float value, float min, float max, float start, float end) const {
    if (!(min < max)) {
        return start;
    }
    return start + (end - start) * clampedFraction((value - min) / (max - min));
}

float ArcGeometry::value(float position, float min, float max, float start, float end) const {
    if (!(start < end)) {
        return min;
    }
    return min + (max - min) * clampedFraction((position - start) / (end - start));
}

} // namespace orvi
