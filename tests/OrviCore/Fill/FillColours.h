#pragma once

#include <cstdint>

// The straight 0xAARRGGBB colours of the fill tests: the paper, the ink and the colour a fill paints.
namespace orvi::fillColours {

inline constexpr uint32_t white = 0xFFFFFFFF;
inline constexpr uint32_t black = 0xFF000000;
inline constexpr uint32_t red = 0xFFFF0000;

} // namespace orvi::fillColours
