#include "Orvi/Tools/ColourControls.h"

#include "OrviCore/Colour/ColourMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvi {

namespace {

constexpr double markerReach = 1 - 0.3 * 0.45;
constexpr float darkEdge = 0.42f;
constexpr float brightEdge = 0.72f;
constexpr size_t hexDigits = 6;
constexpr size_t keptCharacters = 7;
constexpr float hueStep = 10;
constexpr float valueStep = 0.05f;

float wrapped(float degrees) {
    return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
}

// The text trimmed of white space and rid of every "#".
std::string digits(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n\r");
    const auto last = text.find_last_not_of(" \t\n\r");
    std::string kept;
    if (first == std::string_view::npos) {
        return kept;
    }
    for (char c : text.substr(first, last - first + 1)) {
        if (c != '#') {
            kept += c;
        }
    }
    return kept;
}

} // namespace

uint32_t colourControls::colour(float hue, float tone, float chroma) {
    const auto [saturation, value] = ColourMath::toneToSaturationValue(tone);
    return ColourMath::hsvToArgb(hue, saturation * chroma, value);
}

float colourControls::hueAt(float dx, float dy) {
    return wrapped(60 - ColourMath::hueAt(dx, dy));
}

std::pair<double, double> colourControls::markerOffset(float hue, double radius) {
    const double theta = double(wrapped(60 - hue)) * std::numbers::pi / 180;
    const double reach = radius * markerReach;
    return {reach * std::sin(theta), -reach * std::cos(theta)};
}

std::vector<uint8_t> colourControls::hueDisc(int pixels) {
    const int n = std::max(pixels, 1);
    std::vector<uint8_t> bytes(size_t(n) * size_t(n) * 4, 0);
    const float half = float(n) / 2;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const float dx = float(j) + 0.5f - half;
            const float dy = float(i) + 0.5f - half;
            const float d = std::sqrt(dx * dx + dy * dy) / half;
            if (d > 1) {
                continue;
            }
            const float t = std::clamp((d - darkEdge) / (brightEdge - darkEdge), 0.0f, 1.0f);
            const uint32_t argb = ColourMath::hsvToArgb(hueAt(dx, dy), 1, t * t * (3 - 2 * t));
            const float coverage = std::clamp(half * (1 - d), 0.0f, 1.0f);
            uint8_t* pixel = &bytes[(size_t(i) * size_t(n) + size_t(j)) * 4];
            pixel[0] = uint8_t(coverage * float((argb >> 16) & 0xFF));
            pixel[1] = uint8_t(coverage * float((argb >> 8) & 0xFF));
            pixel[2] = uint8_t(coverage * float(argb & 0xFF));
            pixel[3] = uint8_t(coverage * 255);
        }
    }
    return bytes;
}

float colourControls::steppedHue(float hue, bool up) {
    return wrapped(hue + (up ? hueStep : -hueStep));
}

float colourControls::steppedValue(float value, bool up) {
    return std::clamp(value + (up ? valueStep : -valueStep), 0.0f, 1.0f);
}

float colourControls::sliderValue(double x, double width, double inset) {
    const double track = width - 2 * inset;
    if (track <= 0) {
        return 0;
    }
    return float(std::clamp((x - inset) / track, 0.0, 1.0));
}

bool colourControls::validHex(std::string_view text) {
    const std::string kept = digits(text);
    return kept.size() == hexDigits && ColourMath::parseHex(kept).has_value();
}

colourControls::HexEntry colourControls::typed(std::string_view text) {
    HexEntry entry{std::string(text.size() >= keptCharacters + 1 ? text.substr(0, keptCharacters) : text),
                   {}};
    if (validHex(entry.text)) {
        entry.colour = ColourMath::parseHex(digits(entry.text));
    }
    return entry;
}

} // namespace orvi
