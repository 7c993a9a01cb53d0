#pragma once

#include <cstdint>

namespace orvi {

// The fixed sRGB colours of the drawing screen's tools, the same in every theme.
namespace fanColours {

inline constexpr uint32_t background = 0xFF0D100E; // dome, bubble and button fill
inline constexpr uint32_t card = 0xFF171C18;       // an off-centre wheel button
inline constexpr uint32_t accent = 0xFFA6D96A;     // chosen rings, guide lines, the hint
inline constexpr uint32_t light = 0xFFF2F5F1;      // light text and neutral icons
inline constexpr uint32_t idleRing = 0xFF2A312B;
inline constexpr uint32_t track = 0xFF1D231E;
inline constexpr uint32_t checker = 0xFFCFD6E6;
inline constexpr uint32_t band = 0xFF121613;     // header band, bottom row and the colour sheet
inline constexpr uint32_t selected = 0xFF35512F; // a chosen tab or button, a shown palette
inline constexpr uint32_t dim = 0xFFA8B0A9;      // idle tab text, grips
inline constexpr uint32_t caption = 0xFF747C75;  // separator captions (dim under more contrast)
inline constexpr uint32_t danger = 0xFFE5645A;   // delete, remove and invalid entries
// The opacity of a disabled control's colour.
inline constexpr double disabledOpacity = 0.35;

} // namespace fanColours

} // namespace orvi
