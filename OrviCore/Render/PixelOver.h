#pragma once

#include "OrviCore/Render/DrawingContext.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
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

#if defined(__SSE2__)
// Two pixels' channels in the 16-bit lanes of an SSE2 register, each pixel in four.
namespace Lanes {

// x · y / 255 in every lane, rounded as `times` rounds.
inline __m128i times(__m128i x, __m128i y) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// 255 less each pixel's alpha, over its four lanes.
inline __m128i clearOf(__m128i pixels) {
    return _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF));
}

// The lanes of four pixels: the first two's and the last two's.
struct Halves {
    __m128i first;
    __m128i second;
};

// Four coverages of 0...255 in the low 16-bit lanes, each over its pixel's four lanes.
inline Halves spread(__m128i coverages) {
    const __m128i paired = _mm_unpacklo_epi16(coverages, coverages);
    return {_mm_unpacklo_epi32(paired, paired), _mm_unpackhi_epi32(paired, paired)};
}

// Four coverages of 0...255 from memory, in the low 16-bit lanes.
inline __m128i fourAt(const uint32_t* coverages) {
    __m128i four;
    std::memcpy(&four, coverages, sizeof four);
    return _mm_packs_epi32(four, four);
}

inline __m128i fourAt(const uint8_t* coverages) {
    int32_t four;
    std::memcpy(&four, coverages, sizeof four);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), _mm_setzero_si128());
}

// A premultiplied pixel in the lanes of both halves.
inline __m128i paintOf(uint32_t source) {
    return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(source)), _mm_setzero_si128());
}

// `over` on the lanes of two pixels: the paint through the coverage, then the pixels below through what
// that leaves clear.
inline __m128i over(__m128i paint, __m128i below, __m128i cover) {
    const __m128i laid = times(paint, cover);
    return _mm_add_epi16(laid, times(below, clearOf(laid)));
}

// `lay` along the pixels, four at a time through their coverages, on the lanes of two pixels at once,
// each channel held at 255 when packed back; returns how many it laid, a multiple of four.
template <class Coverage, class Lay>
size_t layFours(uint32_t* pixels, const Coverage* coverages, size_t count, Lay lay) {
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Halves covers = spread(fourAt(coverages + i));
        __m128i below;
        std::memcpy(&below, pixels + i, sizeof below);
        const __m128i laid = _mm_packus_epi16(lay(_mm_unpacklo_epi8(below, zero), covers.first),
                                              lay(_mm_unpackhi_epi8(below, zero), covers.second));
        std::memcpy(pixels + i, &laid, sizeof laid);
    }
    return i;
}

} // namespace Lanes
#endif

// `over` along `count` pixels, each through its own coverage of 0...255. Where the machine has SSE2, four
// pixels go at a time with their channels in 16-bit lanes: the same rounded products, and the sum held
// at 255 by the pack. Through a coverage of 255 the product is the source itself, so no lane needs a
// branch.
inline void overRun(uint32_t* pixels, const uint32_t* coverages, size_t count, uint32_t source) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i paint = Lanes::paintOf(source);
    i = Lanes::layFours(pixels, coverages, count,
                        [&](__m128i below, __m128i cover) { return Lanes::over(paint, below, cover); });
#endif
    for (; i < count; ++i) {
        over(pixels[i], source, coverages[i]);
    }
}

// `over` along columns [first, last) of a row, each through the coverage `coverageAt(x)` works out for
// its column, four at a time as `overRun` lays them. The coverages go to the lanes straight from registers:
// a run that reads back coverages just stored one by one waits on each read, as a processor hands a wide
// read nothing from narrower stores until they reach the cache.
template <class CoverageAt>
inline void overRunOf(uint32_t* row, int first, int last, uint32_t source, CoverageAt coverageAt) {
    int x = first;
#if defined(__SSE2__)
    const __m128i paint = Lanes::paintOf(source);
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= last; x += 4) {
        const Lanes::Halves covers = Lanes::spread(_mm_setr_epi16(
            static_cast<int16_t>(coverageAt(x)), static_cast<int16_t>(coverageAt(x + 1)),
            static_cast<int16_t>(coverageAt(x + 2)), static_cast<int16_t>(coverageAt(x + 3)), 0, 0, 0, 0));
        __m128i below;
        std::memcpy(&below, row + x, sizeof below);
        const __m128i laid =
            _mm_packus_epi16(Lanes::over(paint, _mm_unpacklo_epi8(below, zero), covers.first),
                             Lanes::over(paint, _mm_unpackhi_epi8(below, zero), covers.second));
        std::memcpy(row + x, &laid, sizeof laid);
    }
#endif
    for (; x < last; ++x) {
        over(row[x], source, coverageAt(x));
    }
}

#if defined(__x86_64__)
// `overRun` eight pixels at a time in the 16-bit lanes of AVX2 registers, for code that has checked the
// processor has AVX2: each 128-bit half lays its four pixels as the four-pixel run does, with the same
// products and the same pack, so the pixels are the same.
[[gnu::target("avx2")]] inline void overRunWide(uint32_t* pixels, const uint32_t* coverages, size_t count,
                                                uint32_t source) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rounding = _mm256_set1_epi16(0x80);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i paint = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(source)), zero);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i covers;
        std::memcpy(&covers, coverages + i, sizeof covers);
        __m256i below;
        std::memcpy(&below, pixels + i, sizeof below);
        // Unpacking splits the pixels of each half in two: 0, 1, 4, 5 and 2, 3, 6, 7. Their coverages
        // are spread over their four lanes alike.
        const __m256i packed = _mm256_packs_epi32(covers, covers);
        const __m256i paired = _mm256_unpacklo_epi16(packed, packed);
        const __m256i halves[2][2] = {
            {_mm256_unpacklo_epi8(below, zero), _mm256_unpacklo_epi32(paired, paired)},
            {_mm256_unpackhi_epi8(below, zero), _mm256_unpackhi_epi32(paired, paired)},
        };
        __m256i laid[2];
        for (int h = 0; h < 2; ++h) {
            // x · y / 255 rounded, as Lanes::times: the paint through the coverage, then the pixel
            // through what the paint leaves clear.
            __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(paint, halves[h][1]), rounding);
            const __m256i through = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
            const __m256i clear =
                _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(through, 0xFF), 0xFF));
            t = _mm256_add_epi16(_mm256_mullo_epi16(halves[h][0], clear), rounding);
            laid[h] =
                _mm256_add_epi16(through, _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8));
        }
        const __m256i packedPixels = _mm256_packus_epi16(laid[0], laid[1]);
        std::memcpy(pixels + i, &packedPixels, sizeof packedPixels);
    }
    overRun(pixels + i, coverages + i, count - i, source);
}
#endif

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

// `under` along `count` pixels, each through its own coverage byte, four at a time as `overRun` lays
// them. Under an opaque pixel nothing lands, and under a clear one the paint itself.
inline void underRun(uint32_t* pixels, const uint8_t* coverages, size_t count, uint32_t source) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i paint = Lanes::paintOf(source);
    i = Lanes::layFours(pixels, coverages, count, [&](__m128i below, __m128i cover) {
        return _mm_add_epi16(below, Lanes::times(Lanes::times(paint, cover), Lanes::clearOf(below)));
    });
#endif
    for (; i < count; ++i) {
        under(pixels[i], source, coverages[i]);
    }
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
