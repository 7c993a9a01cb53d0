#include "OrviCore/Drawing/BrushColour.h"

#include <algorithm>
#include <cmath>

namespace orvi::BrushColour {

namespace {

constexpr uint32_t opaque = 0xFF000000u;

float channel(uint32_t argb, int shift) {
    return static_cast<float>((argb >> shift) & 0xFFu);
}

// floor(x + 0.5) clamped to a byte; NaN gives 0.
uint32_t roundedByte(float x) {
    const float rounded = std::floor(x + 0.5f);
    return rounded > 0 ? static_cast<uint32_t>(std::min(rounded, 255.0f)) : 0;
}

template <class Shade> uint32_t shaded(uint32_t argb, Shade shade) {
    return opaque | roundedByte(shade(channel(argb, 16))) << 16 | roundedByte(shade(channel(argb, 8))) << 8 |
           roundedByte(shade(channel(argb, 0)));
}

} // namespace

uint32_t towardBlack(uint32_t argb, float amount) {
    return shaded(argb, [amount](float c) { return (1 - amount) * c; });
}

uint32_t towardWhite(uint32_t argb, float amount) {
    return shaded(argb, [amount](float c) { return c + amount * (255 - c); });
}

float saturationOf(uint32_t argb) {
    const float r = channel(argb, 16), g = channel(argb, 8), b = channel(argb, 0);
    const float max = std::max({r, g, b});
    return max == 0 ? 0.0f : (max - std::min({r, g, b})) / max;
}

float hueOf(uint32_t argb) {
    const float r = channel(argb, 16) / 255, g = channel(argb, 8) / 255, b = channel(argb, 0) / 255;
    const float max = std::max({r, g, b});
    const float delta = max - std::min({r, g, b});
    if (!(delta > 0)) {
        return 0;
    }
    float sector;
    if (r == max) {
        sector = std::fmod((g - b) / delta, 6.0f);
    } else if (g == max) {
        sector = (b - r) / delta + 2;
    } else {
        sector = (r - g) / delta + 4;
    }
    const float hue = sector * 60;
    return hue < 0 ? hue + 360 : hue;
}

uint32_t hsv(float hue, float saturation, float value) {
    const float c = saturation * value;
    const float h = std::isfinite(hue) ? hue / 60 : 0.0f;
    const float x = c * (1 - std::abs(h - 2 * std::trunc(h / 2) - 1));
    const float sector = std::trunc(h);
    float r, g, b;
    if (sector <= 0) {
        r = c, g = x, b = 0;
    } else if (sector == 1) {
        r = x, g = c, b = 0;
    } else if (sector == 2) {
        r = 0, g = c, b = x;
    } else if (sector == 3) {
        r = 0, g = x, b = c;
    } else if (sector == 4) {
        r = x, g = 0, b = c;
    } else {
        r = c, g = 0, b = x;
    }
    const float m = value - c;
    return opaque | roundedByte((m + r) * 255) << 16 | roundedByte((m + g) * 255) << 8 |
           roundedByte((m + b) * 255);
}

uint32_t rainbow(uint32_t argb, float distance, float cycle) {
    const float base = saturationOf(argb) < greySaturation ? 0.0f : hueOf(argb);
    const float turns = distance / cycle;
    // A cycle of zero or a runaway distance stays at the base hue.
    const float fraction = std::isfinite(turns) ? turns - std::floor(turns) : 0.0f;
    return hsv(std::fmod(fraction * 360 + base, 360.0f), rainbowSaturation, rainbowValue);
}

} // namespace orvi::BrushColour
