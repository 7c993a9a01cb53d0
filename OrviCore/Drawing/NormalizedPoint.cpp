#include "OrviCore/Drawing/NormalizedPoint.h"

#include <cmath>

namespace orvi {

bool NormalizedPoint::isValid() const {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return false;
    }
    return !pressure || (std::isfinite(*pressure) && *pressure >= 0 && *pressure <= 1);
}

bool NormalizedPoint::isInsideCanvas() const {
    return x >= 0 && x <= 1 && y >= 0 && y <= 1;
}

} // namespace orvi

namespace {

void combine(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Equal floats hash alike: -0 is hashed as +0.
size_t hashFloat(float value) {
    return std::hash<float>{}(value == 0 ? 0.0f : value);
}

} // namespace

size_t std::hash<orvi::NormalizedPoint>::operator()(const orvi::NormalizedPoint& point) const noexcept {
    size_t seed = hashFloat(point.x);
    combine(seed, hashFloat(point.y));
    combine(seed, point.pressure.has_value());
    if (point.pressure) {
        combine(seed, hashFloat(*point.pressure));
    }
    combine(seed, point.timeOffsetMillis.has_value());
    if (point.timeOffsetMillis) {
        combine(seed, *point.timeOffsetMillis);
    }
    return seed;
}
