#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace orvi {

// The cell of a scaled coordinate in a row of `count` cells (at least 1): truncated toward zero and
// clamped into 0...count − 1 while still a float, so huge values stay defined. None when not finite.
inline std::optional<int64_t> gridIndex(float scaled, int64_t count) {
    if (!std::isfinite(scaled)) {
        return std::nullopt;
    }
    return static_cast<int64_t>(std::clamp(std::trunc(scaled), 0.0f, static_cast<float>(count - 1)));
}

} // namespace orvi
