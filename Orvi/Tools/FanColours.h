#pragma once

#include "Orvi/DesignSystem/OrviColours.h"

#include <cstdint>

namespace orvi {

// The fixed sRGB colours of the drawing screen's tools, the same in every theme: the roles the tools
// give the app's palette, and the checkerboard behind see-through colours.
namespace fanColours {

inline constexpr uint32_t background = OrviColour::background; // dome, bubble and button fill
inline constexpr uint32_t card = OrviColour::surface;          // an off-centre wheel button
inline constexpr uint32_t accent = OrviColour::accent;         // chosen rings, guide lines, the hint
inline constexpr uint32_t light = OrviColour::text;            // light text and neutral icons
inline constexpr uint32_t idleRing = OrviColour::outline;
inline constexpr uint32_t track = OrviColour::raisedSurface;
inline constexpr uint32_t checker = 0xFFCFD6E6;
inline constexpr uint32_t band = OrviColour::fieldSurface; // header band, bottom row and the colour sheet
inline constexpr uint32_t selected = OrviColour::iconDisc; // a chosen tab or button, a shown palette
inline constexpr uint32_t dim = OrviColour::muted;         // idle tab text, grips
inline constexpr uint32_t caption = OrviColour::dimmed;    // separator captions (dim under more contrast)
inline constexpr uint32_t danger = OrviColour::error;      // delete, remove and invalid entries
// The opacity of a disabled control's colour.
inline constexpr double disabledOpacity = 0.35;

} // namespace fanColours

} // namespace orvi
