#pragma once

#include <cstdint>

namespace orvi {

// What the drawing screen adds to the app's palette beside the tools' own, the same in every theme.
namespace screenColours {

inline constexpr uint32_t backdrop = 0x8C000000; // the leave card's darkened screen
inline constexpr double rowOpacity = 0.92;       // the status capsules' fill

} // namespace screenColours

} // namespace orvi
