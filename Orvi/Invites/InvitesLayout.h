#pragma once

#include "Orvi/DesignSystem/OrviColours.h"

#include <cstdint>

namespace orvi {

// The invitation screens' roles in the app's dark palette.
namespace invites {

inline constexpr uint32_t background = OrviColour::background;
inline constexpr uint32_t accent = OrviColour::accent;
inline constexpr uint32_t headline = OrviColour::text;
inline constexpr uint32_t secondary = OrviColour::muted;
inline constexpr uint32_t cardFill = OrviColour::surface;
inline constexpr uint32_t cardOutline = OrviColour::outline;
inline constexpr uint32_t iconDisc = OrviColour::iconDisc;
inline constexpr uint32_t failure = OrviColour::error;

} // namespace invites

} // namespace orvi
