#pragma once

#include <limits>

// The floats that no coordinate, size or angle may be, for the tests of what refuses them.
namespace orvi::testing {

inline constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
inline constexpr float infinity = std::numeric_limits<float>::infinity();

} // namespace orvi::testing
