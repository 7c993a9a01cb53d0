#pragma once

#include "OrviCore/Render/DrawingContext.h"

#include <algorithm>
#include <cstdint>

// Painting premultiplied ARGB32 pixels by hand with the arithmetic Cairo's pixman uses, so that
// hand-made pixels match Cairo's wherever paint covers them fully.
namespace orvi::PixelOver {

// Cairo keeps a colour as 16-bit premultiplied channels and hands their high bytes to pixman.
inline uint32_t premultiplied(const RGBA& colour) {
    const double alpha = std::clamp(colour.alpha, 0.0, 1.0);
    const auto byte = [](double value) {
        return static_cast<uint32_t>(std::clamp(value, 0.0, 1.0) * 65535.0 + 0.5) >> 8;
    };
    return byte(alpha) << 24 | byte(colour.red * alpha) << 16 | byte(colour.green * alpha) << 8 |
           byte(colour.blue * alpha);
}

// The rounded product of four bytes and one, each byte read as a fraction of 255.
inline uint32_t times(uint32_t pixel, uint32_t factor) {
    uint32_t low = (pixel & 0x00FF00FFu) * factor + 0x00800080u;
    low = ((low + ((low >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t high = ((pixel >> 8) & 0x00FF00FFu) * factor + 0x00800080u;
    high = ((high + ((high >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return low | high << 8;
}

// The sum of four bytes, each held at 255.
inline uint32_t plus(uint32_t a, uint32_t b) {
    const auto half = [](uint32_t x, uint32_t y) {
        uint32_t sum = x + y;
        sum |= 0x01000100u - ((sum >> 8) & 0x00FF00FFu);
        return sum & 0x00FF00FFu;
    };
    return half(a & 0x00FF00FFu, b & 0x00FF00FFu) | half((a >> 8) & 0x00FF00FFu, (b >> 8) & 0x00FF00FFu) << 8;
}

// `source` (premultiplied) over the pixel through a coverage of 0...255.
inline void over(uint32_t& pixel, uint32_t source, uint32_t coverage = 255) {
    const uint32_t paint = coverage >= 255 ? source : times(source, coverage);
    pixel = plus(paint, times(pixel, 255 - (paint >> 24)));
}

// `over` for an opaque source: its paint through a coverage has that coverage for alpha, and the two
// products, by factors that add up to 255, add up to at most 255 in every channel.
inline void overOpaque(uint32_t& pixel, uint32_t source, uint32_t coverage) {
    pixel = times(source, coverage) + times(pixel, 255 - coverage);
}

// `source` (premultiplied) laid under the pixel through a coverage of 0...255: pixman's "over reverse".
inline void under(uint32_t& pixel, uint32_t source, uint32_t coverage) {
    const uint32_t paint = coverage >= 255 ? source : times(source, coverage);
    pixel = plus(pixel, times(paint, 255 - (pixel >> 24)));
}

// One byte `top` laid over `below`: top + below · (255 − top) / 255, the product rounded by adding
// `Rounding` before the division. 128 rounds exactly, as pixman's "over" does; Cairo's span filler lays
// a plain line's coverage with 127, one level lower for some pairs.
template <unsigned Rounding = 128> uint8_t overByte(uint32_t top, uint32_t below) {
    const unsigned t = below * (255u - top) + Rounding;
    return static_cast<uint8_t>(top + ((t + (t >> 8)) >> 8));
}

// The alpha byte alone of `over`: what a mask holds where a colour surface holds the whole word.
inline void overAlpha(uint8_t& alpha, uint32_t sourceAlpha, uint32_t coverage = 255) {
    const uint32_t paint = coverage >= 255 ? sourceAlpha : times(sourceAlpha, coverage);
    alpha = overByte(paint, alpha);
}

// The alpha byte alone of `overOpaque`.
inline void overOpaque(uint8_t& alpha, uint8_t, uint32_t coverage) {
    alpha = overByte(coverage, alpha);
}

// The alpha byte alone of `under`: what a mask holds where a colour surface holds the whole word.
inline void underAlpha(uint8_t& alpha, uint32_t sourceAlpha, uint32_t coverage) {
    const uint32_t paint = coverage >= 255 ? sourceAlpha : times(sourceAlpha, coverage);
    alpha = static_cast<uint8_t>(plus(alpha, times(paint, 255 - alpha)));
}

} // namespace orvi::PixelOver
