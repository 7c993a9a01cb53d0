#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvi {

// The colour picker's rules, free of any view: its colour model (hue, tone from black through the
// pure hue to white, and chroma, the share of the largest saturation the tone allows), the hue disc
// and its marker, the sliders and the hex field.
namespace colourControls {

uint32_t colour(float hue, float tone, float chroma);

// The hue under a touch at (dx, dy) from the disc's centre: 60 straight up, growing anticlockwise.
float hueAt(float dx, float dy);
// Where the marker of `hue` stands from the centre of a disc of `radius`.
std::pair<double, double> markerOffset(float hue, double radius);
// The disc of `pixels` × `pixels`, premultiplied red, green, blue and alpha bytes a pixel: black
// inside 42 % of the radius brightening to the full hue at 72 %, the edge smoothed over one pixel.
std::vector<uint8_t> hueDisc(int pixels);

// An assistive technology's steps: 10 degrees of hue, wrapping within [0, 360), and 0.05 of a
// slider's value, within 0 … 1.
float steppedHue(float hue, bool up);
float steppedValue(float value, bool up);

// A slider's value under x on a track `inset` from each side of a slider `width` wide.
float sliderValue(double x, double width, double inset);

// What typing leaves in the hex field: at most seven characters, and the colour once the text
// holds exactly six hex digits besides spaces and "#".
struct HexEntry {
    std::string text;
    std::optional<uint32_t> colour;
    friend bool operator==(const HexEntry&, const HexEntry&) = default;
};
HexEntry typed(std::string_view text);
bool validHex(std::string_view text);

} // namespace colourControls

} // namespace orvi
