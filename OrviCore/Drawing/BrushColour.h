#pragma once

#include <cstdint>

// Colour shading shared by the stamp painters: flakes, rainbow hues and whitened cores.
namespace orvi::BrushColour {

inline constexpr float rainbowSaturation = 0.8f;
inline constexpr float rainbowValue = 0.95f;
// Colours less saturated than this start the rainbow at red instead of at their own hue.
inline constexpr float greySaturation = 0.2f;

// Opaque results; the colour's alpha is ignored.
uint32_t towardBlack(uint32_t argb, float amount);
uint32_t towardWhite(uint32_t argb, float amount);
float saturationOf(uint32_t argb);
// Degrees in [0, 360).
float hueOf(uint32_t argb);
uint32_t hsv(float hue, float saturation, float value);
// The colour of a rainbow stamp `distance` along the path, running round the hues once a `cycle`.
uint32_t rainbow(uint32_t argb, float distance, float cycle);

} // namespace orvi::BrushColour
