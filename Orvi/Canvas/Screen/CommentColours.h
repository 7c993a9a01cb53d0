#pragma once

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Tools/FanColours.h"

#include <cstdint>

namespace orvi {

// The comments area's fixed sRGB colours, the same in every theme.
namespace commentColours {

inline constexpr uint32_t surface = OrviColour::surface; // the button's disc and the composer's capsule
inline constexpr uint32_t rim = OrviColour::outline;     // their edge and the composer's divider
inline constexpr uint32_t own = OrviColour::iconDisc;    // the user's bubbles, avatars, a pressed button
inline constexpr uint32_t sending = OrviColour::notice;  // on the way, or a full live room
inline constexpr uint32_t failed = OrviColour::error;    // not saved
// Read-only icons, ages and disabled sends.
inline constexpr ThemeColour muted = ThemeColour::adaptive(fanColours::caption, fanColours::dim);

} // namespace commentColours

} // namespace orvi
