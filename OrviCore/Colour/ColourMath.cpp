#include "OrviCore/Colour/ColourMath.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace orvi::ColourMath {

namespace {

constexpr uint32_t opaque = 0xFF000000u;

uint32_t channel(uint32_t argb, int shift) {
    return (argb >> shift) & 0xFFu;
}

double linear(uint32_t byte) {
    const double x = byte / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

// NaN counts as the lower bound, so no conversion below ever sees it.
float clamp01(float x) {
    return x > 0 ? std::min(x, 1.0f) : 0.0f;
}

uint32_t floatToByte(float x) {
    if (!(x > 0)) {
        return 0;
    }
    return static_cast<uint32_t>(std::floor(std::min(x, 1.0f) * 255 + 0.5f));
}

uint32_t lightened(uint32_t base, float amount) {
    uint32_t result = opaque;
    for (int shift : {16, 8, 0}) {
        const float c = static_cast<float>(channel(base, shift));
        const float raised = std::floor(c + (255 - c) * amount + 0.5f);
        result |= static_cast<uint32_t>(std::clamp(raised, 0.0f, 255.0f)) << shift;
    }
    return result;
}

bool isSpaceOrTab(UChar32 c) {
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

std::string_view trimmedSpaces(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t start = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isSpaceOrTab(c)) {
            break;
        }
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !isSpaceOrTab(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

} // namespace

double luminance(uint32_t argb) {
    return 0.2126 * linear(channel(argb, 16)) + 0.7152 * linear(channel(argb, 8)) +
           0.0722 * linear(channel(argb, 0));
}

uint32_t readableOnDark(uint32_t argb) {
    const uint32_t base = argb | opaque;
    uint32_t result = base;
    float amount = 0;
    while (luminance(result) < 0.12 && amount < 1) {
        amount += 0.05f;
        result = lightened(base, amount);
    }
    return result;
}

uint32_t hsvToArgb(float hue, float saturation, float value) {
    const float wrapped = std::isfinite(hue) ? std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f) : 0.0f;
    const float h = wrapped / 60;
    const float v = clamp01(value);
    const float c = v * clamp01(saturation);
    const float x = c * (1 - std::abs((h - 2 * std::trunc(h / 2)) - 1));
    float r, g, b;
    if (h < 1) {
        r = c, g = x, b = 0;
    } else if (h < 2) {
        r = x, g = c, b = 0;
    } else if (h < 3) {
        r = 0, g = c, b = x;
    } else if (h < 4) {
        r = 0, g = x, b = c;
    } else if (h < 5) {
        r = x, g = 0, b = c;
    } else {
        r = c, g = 0, b = x;
    }
    const float m = v - c;
    return opaque | floatToByte(r + m) << 16 | floatToByte(g + m) << 8 | floatToByte(b + m);
}

HSV argbToHsv(uint32_t argb) {
    const float r = channel(argb, 16) / 255.0f;
    const float g = channel(argb, 8) / 255.0f;
    const float b = channel(argb, 0) / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float delta = max - min;
    float hue = 0;
    if (delta != 0) {
        float sector;
        if (max == r) {
            sector = std::fmod((g - b) / delta, 6.0f);
        } else if (max == g) {
            sector = (b - r) / delta + 2;
        } else {
            sector = (r - g) / delta + 4;
        }
        hue = std::fmod(sector * 60 + 360, 360.0f);
    }
    return {hue, max == 0 ? 0.0f : delta / max, max};
}

SaturationValue toneToSaturationValue(float tone) {
    if (!(tone > 0)) {
        return {1, 0};
    }
    if (tone > 1) {
        return {0, 1};
    }
    if (tone <= 0.5f) {
        return {1, 2 * tone};
    }
    return {1 - 2 * (tone - 0.5f), 1};
}

float saturationValueToTone(float saturation, float value) {
    const float s = clamp01(saturation);
    const float v = clamp01(value);
    return (1 - s) > (1 - v) ? 0.5f + (1 - s) / 2 : v / 2;
}

ToneAndSaturation saturationValueToToneAndSaturation(float saturation, float value) {
    const float s = clamp01(saturation);
    if (value >= 1) {
        return {0.5f + (1 - s) / 2, 1};
    }
    return {(value > 0 ? value : 0.0f) / 2, s};
}

float hueAt(float dx, float dy) {
    const auto degrees = static_cast<float>(std::atan2(double(dx), -double(dy)) * 180 / std::numbers::pi);
    const float hue = std::fmod(degrees + 360, 360.0f);
    return std::isfinite(hue) ? hue : 0.0f;
}

std::optional<uint32_t> parseHex(std::string_view text) {
    std::string_view digits = trimmedSpaces(text);
    if (digits.starts_with('#')) {
        digits.remove_prefix(1);
    }
    if (digits.size() != 6 && digits.size() != 8) {
        return std::nullopt;
    }
    uint32_t number = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, number, 16);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return digits.size() == 6 ? number | opaque : number;
}

std::string toHex(uint32_t argb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", argb & 0xFFFFFFu);
    return text;
}

} // namespace orvi::ColourMath
