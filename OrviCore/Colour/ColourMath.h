#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Colour conversions and judgements for the picker, the tool fan and the palettes. Alpha is ignored
// on reading and every computed colour is opaque; only an eight-digit hex text keeps its alpha.
namespace orvi::ColourMath {

struct HSV {
    float hue;        // degrees, [0, 360)
    float saturation; // 0...1
    float value;      // 0...1

    friend bool operator==(const HSV&, const HSV&) = default;
};

struct SaturationValue {
    float saturation;
    float value;

    friend bool operator==(const SaturationValue&, const SaturationValue&) = default;
};

struct ToneAndSaturation {
    float tone;
    float saturation;

    friend bool operator==(const ToneAndSaturation&, const ToneAndSaturation&) = default;
};

// Relative luminance, 0...1.
double luminance(uint32_t argb);

// The colour made opaque and lightened towards white until it reads on a dark background.
uint32_t readableOnDark(uint32_t argb);

uint32_t hsvToArgb(float hue, float saturation, float value);
HSV argbToHsv(uint32_t argb);

// The picker's tone slider: 0 black, 0.5 the full colour, 1 white.
SaturationValue toneToSaturationValue(float tone);
float saturationValueToTone(float saturation, float value);
ToneAndSaturation saturationValueToToneAndSaturation(float saturation, float value);

// Hue under an offset from the wheel's centre: 0 straight up, growing clockwise on screen.
float hueAt(float dx, float dy);

// "#RRGGBB" (made opaque) or "#AARRGGBB", the hash optional, surrounding spaces ignored.
std::optional<uint32_t> parseHex(std::string_view text);
// "#RRGGBB" in upper case; alpha is dropped.
std::string toHex(uint32_t argb);

} // namespace orvi::ColourMath
