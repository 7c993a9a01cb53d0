#pragma once

#include "Orvi/DesignSystem/OrviColours.h"

#include <cstdint>

namespace orvi {

// What the drawing screen's tools add to the app's palette, the same in every theme.
namespace fanColours {

// The checkerboard behind see-through colours.
inline constexpr uint32_t checker = 0xFFCFD6E6;
// The opacity of a disabled control's colour.
inline constexpr double disabledOpacity = 0.35;

} // namespace fanColours

} // namespace orvi
