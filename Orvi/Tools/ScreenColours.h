#pragma once

#include "Orvi/Tools/FanColours.h"

#include <cstdint>

namespace orvi {

// The drawing screen's fixed sRGB colours beside the tools' own, the same in every theme.
namespace screenColours {

inline constexpr uint32_t band = OrviColour::fieldSurface; // header band and bottom row
inline constexpr uint32_t cardFill = OrviColour::surface;  // the leave card
inline constexpr uint32_t iconDisc = OrviColour::iconDisc; // the disc behind the leave card's icon
inline constexpr uint32_t backdrop = 0x8C000000;           // the leave card's darkened screen
inline constexpr double rowOpacity = 0.92;                 // the status capsules' fill

} // namespace screenColours

} // namespace orvi
