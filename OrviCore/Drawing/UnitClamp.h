#pragma once

#include <algorithm>
#include <cmath>

namespace orvi {

// `value` clamped to 0...maximum; NaN and the infinities become 0.
inline float clampedOrZero(float value, float maximum) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, maximum) : 0.0f;
}

} // namespace orvi
