#pragma once

#include "OrviCore/Render/DrawingContext.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// `over` along `count` pixels, each through its own coverage of 0...255. Where the machine has SSE2, four
// pixels go at a time with their channels in 16-bit lanes: the same rounded products, and the sum held at 255
// by the pack. Through a coverage of 255 the product is the source itself, so no lane needs a branch.
inline void overRun(uint32_t* pixels, const uint32_t* coverages, size_t count, uint32_t source) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i paint = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(source)), zero);
    // x · y / 255, rounded as `times` rounds, in every lane.
    const auto product = [&](__m128i x, __m128i y) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    // `paint` through the coverages `covers` of two pixels (each in four lanes) over two pixels.
    const auto lay = [&](__m128i below, __m128i covers) {
        const __m128i laid = product(paint, covers);
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(laid, 0xFF), 0xFF);
        return _mm_add_epi16(laid, product(below, _mm_sub_epi16(full, alpha)));
    };
    for (; i + 4 <= count; i += 4) {
        __m128i covers;
        std::memcpy(&covers, coverages + i, sizeof covers);
        // Each pixel's coverage over its four lanes.
        const __m128i paired =
            _mm_unpacklo_epi16(_mm_packs_epi32(covers, covers), _mm_packs_epi32(covers, covers));
        __m128i below;
        std::memcpy(&below, pixels + i, sizeof below);
        const __m128i first = lay(_mm_unpacklo_epi8(below, zero), _mm_unpacklo_epi32(paired, paired));
        const __m128i second = lay(_mm_unpackhi_epi8(below, zero), _mm_unpackhi_epi32(paired, paired));
        const __m128i laid = _mm_packus_epi16(first, second);
        std::memcpy(pixels + i, &laid, sizeof laid);
    }
#endif
    for (; i < count; ++i) {
        over(pixels[i], source, coverages[i]);
    }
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
