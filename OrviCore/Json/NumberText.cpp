#include "OrviCore/Json/NumberText.h"

#include "OrviCore/Json/Json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orvi::json {

namespace {

template <size_t Count> constexpr std::array<uint64_t, Count> powersOf(uint64_t base) {
    std::array<uint64_t, Count> powers{};
    uint64_t power = 1;
    for (uint64_t& entry : powers) {
        entry = power;
        power *= base;
    }
    return powers;
}

constexpr auto powersOfTen = powersOf<20>(10);

constexpr std::array<double, 23> doublePowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

int digitCount(uint64_t value) {
    // floor(log10 value) + 1 from its bit width, one short just above a power of ten.
    const int count = (std::bit_width(value | 1) * 1233) >> 12;
    return count + (value >= powersOfTen[size_t(count)] ? 1 : 0);
}

// The eight decimal digits of a value below 10^8, leading zeros and all, as the bytes of a word in
// memory order.
uint64_t eightDigits(uint32_t value) {
#if defined(__SSE2__)
    // Its halves abcd and efgh, each copied to four 16-bit lanes and divided there by 1000, 100, 10
    // and 1 (a multiplication by a reciprocal, then by a power of two to shift each lane as it needs),
    // give a, ab, abc, abcd, e, ef, efg, efgh; less ten times the lane before, the digits.
    const __m128i both = _mm_cvtsi32_si128(static_cast<int>(value));
    const __m128i high =
        _mm_srli_epi64(_mm_mul_epu32(both, _mm_set1_epi32(static_cast<int>(0xD1B71759))), 45);
    const __m128i low = _mm_sub_epi32(both, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
    const __m128i halves = _mm_slli_epi64(_mm_unpacklo_epi16(high, low), 2);
    const __m128i spread =
        _mm_unpacklo_epi32(_mm_unpacklo_epi16(halves, halves), _mm_unpacklo_epi16(halves, halves));
    const __m128i reciprocals = _mm_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243, 13108, -32768);
    const __m128i shifts = _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -32768, 1 << 7, 1 << 11, 1 << 13, -32768);
    const __m128i prefixes = _mm_mulhi_epu16(_mm_mulhi_epu16(spread, reciprocals), shifts);
    const __m128i digits =
        _mm_sub_epi16(prefixes, _mm_slli_epi64(_mm_mullo_epi16(prefixes, _mm_set1_epi16(10)), 16));
    const __m128i text = _mm_add_epi8(_mm_packus_epi16(digits, _mm_setzero_si128()), _mm_set1_epi8('0'));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(text));
#else
    // Its halves, their hundreds and those hundreds' tens are split side by side in lanes of one word,
    // each division a multiplication and a shift.
    const uint64_t halves = value / 10000 | uint64_t{value % 10000} << 32;
    const uint64_t hundreds = (halves * 10486) >> 20 & 0x0000007F0000007Fu;
    const uint64_t pairs = (halves - hundreds * 100) << 16 | hundreds;
    const uint64_t tens = (pairs * 103) >> 10 & 0x000F000F000F000Fu;
    const uint64_t digits = ((pairs - tens * 10) << 8 | tens) + 0x3030303030303030u;
    return std::endian::native == std::endian::little ? digits : std::byteswap(digits);
#endif
}

constexpr bool littleEndian = std::endian::native == std::endian::little;

// The two digits of every number below 100 as the bytes of a 16-bit word in memory order.
constexpr std::array<uint16_t, 100> digitPairs = [] {
    std::array<uint16_t, 100> pairs{};
    for (int i = 0; i < 100; ++i) {
        const int first = '0' + i / 10;
        const int second = '0' + i % 10;
        pairs[size_t(i)] = static_cast<uint16_t>(littleEndian ? first | second << 8 : first << 8 | second);
    }
    return pairs;
}();

// The last eight decimal digits' count of trailing zeros: the bytes at their end that hold '0'.
int trailingZeros(uint64_t lastEight) {
    const uint64_t values = lastEight - 0x3030303030303030u;
    return (littleEndian ? std::countl_zero(values) : std::countr_zero(values)) / 8;
}

// The last `count` of eight digits, first in memory order.
uint64_t lastOf(uint64_t eight, int count) {
    const int unwanted = 8 * (8 - count);
    return littleEndian ? eight >> unwanted : eight << unwanted;
}

// The text of significand·10^exponent, a decimal of at most nine digits that may end in zeros, laid
// out as the library lays out the shortest digits of a double.
char* laidOut(bool negative, uint32_t significand, int exponent, char* out) {
    *out = '-';
    out += negative ? 1 : 0;
    const int count = digitCount(significand);
    const uint64_t last = eightDigits(significand % 100000000);
    const int point = count + exponent;
    const bool fraction = point > -4 && point <= 0;
    // The leading zeros of a fraction, eight characters at once, of which the digits overwrite those
    // beyond the zeros wanted.
    std::memcpy(out, "0.000000", 8);
    char* const digits = fraction ? out + 2 - point : out;
    // A ninth digit goes first; fewer digits overwrite it.
    const bool nine = count > 8;
    *digits = static_cast<char>('0' + significand / 100000000);
    const uint64_t shown = lastOf(last, std::min(count, 8));
    std::memcpy(digits + (nine ? 1 : 0), &shown, sizeof shown);
    const int length = count - trailingZeros(last);
    if (fraction) {
        return digits + length;
    }
    return nlohmann::detail::dtoa_impl::format_buffer(digits, length, exponent + trailingZeros(last), -4,
                                                      std::numeric_limits<double>::digits10);
}

// The text of c·10^-J for a c below 10^J of at least J − 3 digits and a J of at least 8 (the grids
// of the floats below 1), a fraction the library writes as 0.000ddd and the commonest number of a
// draft: "0." and the J digits of c, leading zeros and all, up to its last digit that is not zero.
// Those are at most eight digits and a ninth before them.
char* fractionLaidOut(bool negative, uint32_t c, int j, char* out) {
    const uint64_t last = eightDigits(c % 100000000);
    return writeFraction({last, static_cast<char>('0' + c / 100000000), static_cast<uint8_t>(j), negative,
                          static_cast<uint8_t>(2 + j - trailingZeros(last))},
                         out);
}

// A float's exact range: the floats between 2^-27 and 2^23 that are not powers of two (nearly every
// coordinate, width and pressure of a draft), each m·2^-s with m of 24 bits and s from 1 to 50.
//
// The decimal of 10^-J steps nearest to it is c = round(m·10^J / 2^s) = round(m·5^J / 2^(s−J)), and
// it reads back as the float when it lies within half the float's step 2^-s of it, that is when its
// distance `off` = |c·2^(s−J) − m·5^J| is below 5^J/2 (never equal to it: 5^J is odd). A tie is a
// float exactly halfway between two such decimals.
//
// Two grids of decimals serve each s: steps of 10^-J for the first J finer than the float's own step,
// whose nearest decimal always reads back, and steps ten times coarser, which hold at most one that
// does. A coarse decimal c' is the fine decimal 10·c', whose text is the same, so the fine grid's
// units serve both.
struct alignas(64) Grids {
    uint64_t coarseFive = 0;  // 5^(J−1), which the fine grid's five times gives
    uint64_t coarseReach = 0; // (5^(J−1) − 1)/2, the farthest a coarse decimal that reads back lies
    uint64_t coarseMask = 0;  // 2^(s−J+1) − 1, the coarse grid's step less one, in its own units
    uint64_t fineMask = 0;    // 2^(s−J) − 1, which plus one is half a coarse step
    uint64_t fineHalf = 0;    // half a fine step, or none on a grid as fine as its units
    uint64_t fineTie = 0;     // the rest of a tie, or one no rest can be
    uint64_t gapFraction = 0; // 2^93/5^J rounded, modulo 2^64 (see `clearOfDoubleBounds`)
    // The least c that is written as 0.000ddd, or more than any c (which is below 2^28).
    uint32_t fractionFrom = 0;
    int16_t shift = 0; // s − J
    int16_t steps = 0; // J
};

// By the float's biased exponent less 100, 149 − s: one cache line each.
constexpr std::array<Grids, 50> exactRange = [] {
    __extension__ using Wide = unsigned __int128;
    std::array<Grids, 50> table{};
    for (int s = 1; s <= 50; ++s) {
        Grids& grids = table[size_t(50 - s)];
        while (powersOfTen[size_t(grids.steps)] <= uint64_t{1} << s) {
            ++grids.steps;
        }
        grids.shift = static_cast<int16_t>(s - grids.steps);
        grids.coarseFive = powersOf<17>(5)[size_t(grids.steps - 1)];
        grids.coarseReach = (grids.coarseFive - 1) / 2;
        grids.coarseMask = (uint64_t{2} << grids.shift) - 1;
        grids.fineMask = (uint64_t{1} << grids.shift) - 1;
        grids.fineHalf = grids.shift > 0 ? uint64_t{1} << (grids.shift - 1) : 0;
        grids.fineTie = grids.shift > 0 ? grids.fineHalf : 1;
        const uint64_t five = grids.coarseFive * 5;
        grids.gapFraction = static_cast<uint64_t>(((Wide{1} << 93) + five / 2) / five);
        // Below 1 (s of 24 and more), from 10^-4 up.
        grids.fractionFrom =
            s < 24
                ? std::numeric_limits<uint32_t>::max()
                : static_cast<uint32_t>(std::min<uint64_t>(powersOfTen[size_t(std::max(grids.steps - 4, 0))],
                                                           std::numeric_limits<uint32_t>::max()));
    }
    return table;
}();
static_assert(sizeof(Grids) == 64);

// Where a float's digits go, half of them one way and half the other, the choices are masks rather
// than branches.
uint64_t maskOf(bool condition) {
    return 0 - uint64_t{condition};
}

uint64_t chosen(uint64_t mask, uint64_t ifSet, uint64_t otherwise) {
    return otherwise ^ ((ifSet ^ otherwise) & mask);
}

// Whether a decimal at distance `off` on the fine grid from a float of the exact range lies clear of
// the rounding bounds of the double nearest to it, by a margin wide enough for the library to print
// the double with the decimal's own digits. The float is a double of the same binade, whose step is
// 2^-29 of the float's, so the decimal lies off·2^29/5^J steps of a double from a double; its bound is
// half a step away. That fraction comes out of one multiplication as a fixed-point number of 64 bits
// (to within 2^-28). The margin is 1/256 of a step: a run over every float of the range found none
// whose digits the library does not print farther than 1/1250 of a step from the bound.
bool clearOfDoubleBounds(uint64_t off, const Grids& grids) {
    constexpr uint64_t half = uint64_t{1} << 63;
    constexpr uint64_t margin = uint64_t{1} << 56;
    const uint64_t fraction = off * grids.gapFraction;
    return fraction - (half - margin) >= 2 * margin;
}

// A float's shortest decimal from its text: significand × 10^exponent.
struct ShortDecimal {
    bool negative = false;
    uint64_t significand = 0;
    int exponent = 0;
};

// The decimal of a float's shortest text, as `std::to_chars` writes it.
ShortDecimal takenApart(const char* first, const char* last) {
    ShortDecimal decimal;
    const char* at = first;
    decimal.negative = *at == '-';
    at += decimal.negative ? 1 : 0;
    for (bool fraction = false; at < last && *at != 'e'; ++at) {
        if (*at == '.') {
            fraction = true;
            continue;
        }
        decimal.exponent -= fraction ? 1 : 0;
        decimal.significand = decimal.significand * 10 + static_cast<uint64_t>(*at - '0');
    }
    if (at < last) {
        int written = 0;
        std::from_chars(at + (at[1] == '+' ? 2 : 1), last, written);
        decimal.exponent += written;
    }
    return decimal;
}

// The double that a decimal of fewer than 16 digits and a power of ten up to 22 reads as, when the
// decimal lies too near that double's rounding bounds for its digits to be what the library prints
// of the double; none when they are.
std::optional<double> nearBounds(const ShortDecimal& decimal) {
    // Its digits and a small power of ten are exact doubles, so one multiplication or division rounds
    // to the nearest double, as a full parse does, and a fused multiply-add gives the rounding's error
    // exactly (times the power, for a division).
    const double significand = static_cast<double>(decimal.significand);
    const double power = doublePowersOfTen[size_t(std::abs(decimal.exponent))];
    const bool divided = decimal.exponent < 0;
    const double read = divided ? significand / power : significand * power;
    const double error =
        std::abs(divided ? std::fma(-read, power, significand) : std::fma(significand, power, -read));
    // The library prints the shortest digits it finds between the double's neighbours, less a margin
    // of its own arithmetic (well under 1/500 of the gap). The float's digits are the only ones that
    // short in there, so where they lie clear of that margin they are what it prints. Below a power of
    // two the gap is narrower, and near the margin the library decides.
    const auto bits = std::bit_cast<uint64_t>(read);
    const bool powerOfTwo = (bits & ((uint64_t{1} << 52) - 1)) == 0;
    // Half the gap to the next double is 2^(e − 53) for a double in [2^e, 2^(e+1)).
    const double halfGap = (divided ? power : 1.0) * std::bit_cast<double>(((bits >> 52) - 53) << 52);
    if (powerOfTwo || !(error < halfGap * (1 - 1.0 / 32))) {
        return decimal.negative ? -read : read;
    }
    return std::nullopt;
}

// Any float, from the text `std::to_chars` gives it.
char* writeFromShortestText(float value, char* out) {
    char shortest[32];
    const char* end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
    ShortDecimal decimal = takenApart(shortest, end);
    while (decimal.significand != 0 && decimal.significand % 10 == 0) {
        decimal.significand /= 10;
        ++decimal.exponent;
    }
    if (decimal.significand == 0 || decimal.significand >= powersOfTen[9] || decimal.exponent < -22 ||
        decimal.exponent > 22) {
        double read = 0;
        std::from_chars(shortest, end, read);
        return nlohmann::detail::to_chars(out, out + numberRoom, read);
    }
    if (const std::optional<double> read = nearBounds(decimal)) {
        return nlohmann::detail::to_chars(out, out + numberRoom, *read);
    }
    return laidOut(decimal.negative, static_cast<uint32_t>(decimal.significand), decimal.exponent, out);
}

#if defined(__x86_64__)
// The entries of the grids below 1 that the eight lanes below look up, by J − 1 (J is 8 to 16): 16
// entries, two registers, one permutation each.
struct ByStep {
    std::array<uint64_t, 16> coarseFive{};
    std::array<uint64_t, 16> gapFraction{};
    std::array<uint64_t, 16> fractionFrom{};
};

constexpr ByStep byStep = [] {
    ByStep table;
    for (const Grids& grids : std::span(exactRange).first(27)) {
        const auto step = size_t(grids.steps - 1);
        table.coarseFive[step] = grids.coarseFive;
        table.gapFraction[step] = grids.gapFraction;
        table.fractionFrom[step] = grids.fractionFrom;
    }
    return table;
}();

// J from s as floor(s·log10 2) + 1, which 1233/4096 gives for every s of the range.
constexpr int stepsOf(int s) {
    return ((s * 1233) >> 12) + 1;
}
static_assert([] {
    for (int s = 24; s <= 50; ++s) {
        if (stepsOf(s) != exactRange[size_t(50 - s)].steps) {
            return false;
        }
    }
    return true;
}());

// GCC 12 takes the intrinsics' own undefined registers for uninitialised values.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

[[gnu::target("avx512f")]] __m512i all(uint64_t value) {
    return _mm512_set1_epi64(static_cast<long long>(value));
}

[[gnu::target("avx512f")]] __m512i lookUp(const std::array<uint64_t, 16>& table, __m512i index) {
    return _mm512_permutex2var_epi64(_mm512_loadu_si512(table.data()), index,
                                     _mm512_loadu_si512(table.data() + 8));
}

// `writeNumber`'s arithmetic for the floats below 1 of the exact range (s of 24 to 50), eight at a
// time in 64-bit lanes: a float whose decimal is written as 0.000ddd gets its c, J and sign; any
// other gets none, as does a tie or a decimal near a double's bound. `count` is a multiple of 8.
[[gnu::target("avx512f,avx512dq,avx512cd")]] void prepareWide(const float* values, size_t count,
                                                              PreparedNumber* prepared) {
    const __m512i one = all(1);
    for (size_t at = 0; at < count; at += 8) {
        const __m512i bits =
            _mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + at)));
        const __m512i fraction = _mm512_and_si512(bits, all(0x7FFFFF));
        const __m512i s =
            _mm512_sub_epi64(all(150), _mm512_and_si512(_mm512_srli_epi64(bits, 23), all(0xFF)));
        const __mmask8 below1 = _mm512_cmplt_epu64_mask(_mm512_sub_epi64(s, all(24)), all(27)) &
                                _mm512_test_epi64_mask(fraction, fraction);
        const __m512i steps = _mm512_add_epi64(_mm512_srli_epi64(_mm512_mullo_epi64(s, all(1233)), 12), one);
        const __m512i shift = _mm512_sub_epi64(s, steps);
        // Lanes out of the range look up whatever their low bits give, and are not kept.
        const __m512i step = _mm512_sub_epi64(steps, one);
        const __m512i five = lookUp(byStep.coarseFive, step);
        const __m512i coarse = _mm512_mullo_epi64(_mm512_or_si512(fraction, all(uint64_t{1} << 23)), five);
        const __m512i fine = _mm512_add_epi64(coarse, _mm512_slli_epi64(coarse, 2));
        // Below 1 a fine step is at least 2^16 units, so its half is a rest a tie can have.
        const __m512i unit = _mm512_sllv_epi64(one, shift);
        const __m512i fineMask = _mm512_sub_epi64(unit, one);
        const __m512i fineHalf = _mm512_srli_epi64(unit, 1);
        const __m512i reach = _mm512_srli_epi64(_mm512_sub_epi64(five, one), 1);
        const __mmask8 coarseReads = _mm512_cmplt_epu64_mask(
            _mm512_and_si512(_mm512_add_epi64(coarse, reach), _mm512_add_epi64(fineMask, unit)), five);
        const __mmask8 tie =
            _mm512_cmpeq_epi64_mask(_mm512_and_si512(fine, fineMask), fineHalf) & ~coarseReads;
        const __m512i coarseC =
            _mm512_srlv_epi64(_mm512_add_epi64(coarse, unit), _mm512_add_epi64(shift, one));
        const __m512i c = _mm512_mask_blend_epi64(
            coarseReads, _mm512_srlv_epi64(_mm512_add_epi64(fine, fineHalf), shift),
            _mm512_add_epi64(_mm512_slli_epi64(coarseC, 3), _mm512_slli_epi64(coarseC, 1)));
        const __m512i off = _mm512_abs_epi64(_mm512_sub_epi64(_mm512_sllv_epi64(c, shift), fine));
        // As `clearOfDoubleBounds`.
        constexpr uint64_t half = uint64_t{1} << 63;
        constexpr uint64_t margin = uint64_t{1} << 56;
        const __mmask8 clear = _mm512_cmpge_epu64_mask(
            _mm512_sub_epi64(_mm512_mullo_epi64(off, lookUp(byStep.gapFraction, step)), all(half - margin)),
            all(2 * margin));
        const __mmask8 ready =
            below1 & ~tie & clear & _mm512_cmpge_epu64_mask(c, lookUp(byStep.fractionFrom, step));
        // The text after the sign, as `fractionLaidOut` writes it: the ninth digit of c and its last
        // eight, as the scalar `eightDigits` splits them, and the length up to its last digit that is
        // not zero.
        const __m512i ninth = _mm512_srli_epi64(_mm512_mullo_epi64(c, all(0x55E63B89)), 57);
        const __m512i last = _mm512_sub_epi64(c, _mm512_mullo_epi64(ninth, all(100000000)));
        const __m512i high = _mm512_srli_epi64(_mm512_mullo_epi64(last, all(0xD1B71759)), 45);
        const __m512i halves = _mm512_or_si512(
            high, _mm512_slli_epi64(_mm512_sub_epi64(last, _mm512_mullo_epi64(high, all(10000))), 32));
        const __m512i hundreds = _mm512_and_si512(
            _mm512_srli_epi64(_mm512_mullo_epi64(halves, all(10486)), 20), all(0x0000007F0000007F));
        const __m512i pairs = _mm512_or_si512(
            _mm512_slli_epi64(_mm512_sub_epi64(halves, _mm512_mullo_epi64(hundreds, all(100))), 16),
            hundreds);
        const __m512i tens = _mm512_and_si512(_mm512_srli_epi64(_mm512_mullo_epi64(pairs, all(103)), 10),
                                              all(0x000F000F000F000F));
        const __m512i numerals = _mm512_or_si512(
            _mm512_slli_epi64(_mm512_sub_epi64(pairs, _mm512_mullo_epi64(tens, all(10))), 8), tens);
        const __m512i digits = _mm512_add_epi64(numerals, all(0x3030303030303030));
        // Trailing zeros are the leading zero bytes of the digits less '0', in memory order.
        const __m512i length = _mm512_sub_epi64(_mm512_add_epi64(steps, all(2)),
                                                _mm512_srli_epi64(_mm512_lzcnt_epi64(numerals), 3));
        const __m512i rest =
            _mm512_or_si512(_mm512_or_si512(_mm512_add_epi64(ninth, all('0')), _mm512_slli_epi64(steps, 8)),
                            _mm512_or_si512(_mm512_slli_epi64(_mm512_srli_epi64(bits, 31), 16),
                                            _mm512_slli_epi64(length, 24)));
        const __m512i kept = _mm512_maskz_mov_epi64(ready, rest);
        // Each float's digits, then the rest of it.
        auto* into = reinterpret_cast<long long*>(prepared + at);
        _mm512_storeu_si512(
            into, _mm512_permutex2var_epi64(digits, _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11), kept));
        _mm512_storeu_si512(
            into + 8, _mm512_permutex2var_epi64(digits, _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15), kept));
    }
}

// The same where the processor has AVX2 alone, four at a time. Only a J of 8 to 12 can be written as
// 0.000ddd: c is below 10·2^24 (10^J is at most ten times 2^s), so under 10^(J−4) for any larger J.
// Those five grids' entries fit 32 bits but for the bounds' fraction, and are looked up by J − 8 in
// registers, a larger J taking a sixth entry no c reaches; the products of the lanes that can be kept
// are then those of 32-bit numbers, and 1 is c's only ninth digit.
struct ByFiveSteps {
    std::array<uint32_t, 8> coarseFive{};
    std::array<uint32_t, 8> fractionFrom{};
    std::array<uint32_t, 8> gapLow{};
    std::array<uint32_t, 8> gapHigh{};
};

constexpr ByFiveSteps byFiveSteps = [] {
    ByFiveSteps table;
    for (size_t entry = 0; entry < 5; ++entry) {
        table.coarseFive[entry] = static_cast<uint32_t>(byStep.coarseFive[entry + 7]);
        table.fractionFrom[entry] = static_cast<uint32_t>(byStep.fractionFrom[entry + 7]);
        table.gapLow[entry] = static_cast<uint32_t>(byStep.gapFraction[entry + 7]);
        table.gapHigh[entry] = static_cast<uint32_t>(byStep.gapFraction[entry + 7] >> 32);
    }
    table.fractionFrom[5] = std::numeric_limits<uint32_t>::max();
    return table;
}();
static_assert(byStep.coarseFive[11] < uint64_t{1} << 32 && byStep.fractionFrom[11] < uint64_t{1} << 32);

[[gnu::target("avx2")]] __m256i all4(uint64_t value) {
    return _mm256_set1_epi64x(static_cast<long long>(value));
}

// The entry of each lane's index, in its low half; the high half is entry 7's, which is none.
[[gnu::target("avx2")]] __m256i lookUpFour(const std::array<uint32_t, 8>& table, __m256i index) {
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.data())),
                                       index);
}

[[gnu::target("avx2")]] void prepareFour(const float* values, size_t count, PreparedNumber* prepared) {
    const __m256i one = all4(1);
    const __m256i none = _mm256_setzero_si256();
    for (size_t at = 0; at < count; at += 4) {
        const __m256i bits =
            _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + at)));
        const __m256i fraction = _mm256_and_si256(bits, all4(0x7FFFFF));
        const __m256i s =
            _mm256_sub_epi64(all4(150), _mm256_and_si256(_mm256_srli_epi64(bits, 23), all4(0xFF)));
        const __m256i below1 = _mm256_andnot_si256(
            _mm256_cmpeq_epi64(fraction, none),
            _mm256_and_si256(_mm256_cmpgt_epi64(s, all4(23)), _mm256_cmpgt_epi64(all4(51), s)));
        const __m256i steps = _mm256_add_epi64(_mm256_srli_epi64(_mm256_mul_epu32(s, all4(1233)), 12), one);
        const __m256i shift = _mm256_sub_epi64(s, steps);
        // J − 8, at most 5, in the low half of each lane; lanes out of the range take whatever entry
        // that gives, and are not kept.
        const __m256i entry = _mm256_or_si256(
            _mm256_and_si256(_mm256_min_epu32(_mm256_sub_epi64(steps, all4(8)), all4(5)), all4(0xFFFFFFFF)),
            all4(uint64_t{7} << 32));
        const __m256i five = lookUpFour(byFiveSteps.coarseFive, entry);
        const __m256i coarse = _mm256_mul_epu32(_mm256_or_si256(fraction, all4(uint64_t{1} << 23)), five);
        const __m256i fine = _mm256_add_epi64(coarse, _mm256_slli_epi64(coarse, 2));
        const __m256i unit = _mm256_sllv_epi64(one, shift);
        const __m256i fineMask = _mm256_sub_epi64(unit, one);
        const __m256i fineHalf = _mm256_srli_epi64(unit, 1);
        const __m256i reach = _mm256_srli_epi64(_mm256_sub_epi64(five, one), 1);
        const __m256i coarseReads = _mm256_cmpgt_epi64(
            five, _mm256_and_si256(_mm256_add_epi64(coarse, reach), _mm256_add_epi64(fineMask, unit)));
        const __m256i tie =
            _mm256_andnot_si256(coarseReads, _mm256_cmpeq_epi64(_mm256_and_si256(fine, fineMask), fineHalf));
        const __m256i coarseC =
            _mm256_srlv_epi64(_mm256_add_epi64(coarse, unit), _mm256_add_epi64(shift, one));
        const __m256i c = _mm256_blendv_epi8(
            _mm256_srlv_epi64(_mm256_add_epi64(fine, fineHalf), shift),
            _mm256_add_epi64(_mm256_slli_epi64(coarseC, 3), _mm256_slli_epi64(coarseC, 1)), coarseReads);
        const __m256i difference = _mm256_sub_epi64(_mm256_sllv_epi64(c, shift), fine);
        const __m256i sign = _mm256_cmpgt_epi64(none, difference);
        const __m256i off = _mm256_sub_epi64(_mm256_xor_si256(difference, sign), sign);
        // As `clearOfDoubleBounds`, the fraction's low 64 bits of 32-bit products (`off` is below
        // 2^32 where J is 12 or less), compared without a sign as signed numbers with their top bit
        // flipped.
        const __m256i gapFraction = _mm256_add_epi64(
            _mm256_mul_epu32(off, lookUpFour(byFiveSteps.gapLow, entry)),
            _mm256_slli_epi64(_mm256_mul_epu32(off, lookUpFour(byFiveSteps.gapHigh, entry)), 32));
        constexpr uint64_t margin = uint64_t{1} << 56;
        const __m256i near = _mm256_cmpgt_epi64(all4(2 * margin + (uint64_t{1} << 63)),
                                                _mm256_sub_epi64(gapFraction, all4(-margin)));
        const __m256i ready = _mm256_andnot_si256(
            _mm256_or_si256(_mm256_or_si256(tie, near),
                            _mm256_cmpgt_epi64(lookUpFour(byFiveSteps.fractionFrom, entry), c)),
            below1);
        // As the lanes of eight above, each of whose products of c's digits fits the lanes it is
        // made in here: 32 bits and then 16.
        const __m256i ninth = _mm256_and_si256(_mm256_cmpgt_epi64(c, all4(99999999)), one);
        const __m256i last =
            _mm256_sub_epi64(c, _mm256_and_si256(_mm256_sub_epi64(none, ninth), all4(100000000)));
        const __m256i high = _mm256_srli_epi64(_mm256_mul_epu32(last, all4(0xD1B71759)), 45);
        const __m256i halves = _mm256_or_si256(
            high, _mm256_slli_epi64(_mm256_sub_epi64(last, _mm256_mul_epu32(high, all4(10000))), 32));
        const __m256i hundreds =
            _mm256_and_si256(_mm256_srli_epi64(_mm256_mullo_epi32(halves, _mm256_set1_epi32(10486)), 20),
                             all4(0x0000007F0000007F));
        const __m256i pairs = _mm256_or_si256(
            _mm256_slli_epi64(_mm256_sub_epi64(halves, _mm256_mullo_epi32(hundreds, _mm256_set1_epi32(100))),
                              16),
            hundreds);
        const __m256i tens =
            _mm256_and_si256(_mm256_srli_epi64(_mm256_mullo_epi16(pairs, _mm256_set1_epi16(103)), 10),
                             all4(0x000F000F000F000F));
        const __m256i numerals = _mm256_or_si256(
            _mm256_slli_epi64(_mm256_sub_epi64(pairs, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10))), 8),
            tens);
        const __m256i digits = _mm256_add_epi64(numerals, all4(0x3030303030303030));
        // Trailing zeros are the digits' zero bytes once each byte is spread into those below it.
        __m256i spread = _mm256_or_si256(numerals, _mm256_srli_epi64(numerals, 8));
        spread = _mm256_or_si256(spread, _mm256_srli_epi64(spread, 16));
        spread = _mm256_or_si256(spread, _mm256_srli_epi64(spread, 32));
        const __m256i trailing =
            _mm256_sad_epu8(_mm256_and_si256(_mm256_cmpeq_epi8(spread, none), _mm256_set1_epi8(1)), none);
        const __m256i length = _mm256_sub_epi64(_mm256_add_epi64(steps, all4(2)), trailing);
        const __m256i rest =
            _mm256_or_si256(_mm256_or_si256(_mm256_add_epi64(ninth, all4('0')), _mm256_slli_epi64(steps, 8)),
                            _mm256_or_si256(_mm256_slli_epi64(_mm256_srli_epi64(bits, 31), 16),
                                            _mm256_slli_epi64(length, 24)));
        const __m256i kept = _mm256_and_si256(ready, rest);
        // Each float's digits, then the rest of it.
        const __m256i firstOfPairs = _mm256_unpacklo_epi64(digits, kept);
        const __m256i secondOfPairs = _mm256_unpackhi_epi64(digits, kept);
        auto* into = reinterpret_cast<__m256i*>(prepared + at);
        _mm256_storeu_si256(into, _mm256_permute2x128_si256(firstOfPairs, secondOfPairs, 0x20));
        _mm256_storeu_si256(into + 1, _mm256_permute2x128_si256(firstOfPairs, secondOfPairs, 0x31));
    }
}

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

} // namespace

namespace {

using Preparer = void (*)(const float*, size_t, PreparedNumber*);

// The widest way this processor has of preparing floats, for a count that is a multiple of 8; none
// where it finds them one by one.
Preparer preparer() {
#if defined(__x86_64__)
    static const Preparer chosen = []() -> Preparer {
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
            __builtin_cpu_supports("avx512cd")) {
            return &prepareWide;
        }
        return __builtin_cpu_supports("avx2") ? &prepareFour : nullptr;
    }();
    return chosen;
#else
    return nullptr;
#endif
}

} // namespace

bool preparesNumbers() {
    return preparer() != nullptr;
}

void prepareNumbers(std::span<const float> values, std::span<PreparedNumber> prepared) {
    assert(prepared.size() == values.size());
    const Preparer prepare = preparer();
    if (prepare == nullptr) {
        std::ranges::fill(prepared, PreparedNumber{});
        return;
    }
    const size_t whole = values.size() / 8 * 8;
    prepare(values.data(), whole, prepared.data());
    // The last few through a group of eight of their own.
    std::array<float, 8> rest{};
    std::array<PreparedNumber, 8> restPrepared{};
    std::ranges::copy(values.subspan(whole), rest.begin());
    prepare(rest.data(), rest.size(), restPrepared.data());
    std::ranges::copy_n(restPrepared.begin(), static_cast<ptrdiff_t>(values.size() - whole),
                        prepared.begin() + static_cast<ptrdiff_t>(whole));
}

char* writeInteger(int64_t value, char* out) {
    *out = '-';
    out += value < 0 ? 1 : 0;
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (magnitude >= powersOfTen[8]) {
        return std::to_chars(out, out + numberRoom - 1, magnitude).ptr;
    }
    if (magnitude < 10000) {
        // Most are a point's time offset: two pairs of digits, cut to those wanted.
        const auto value4 = static_cast<uint32_t>(magnitude);
        const uint32_t hundreds = (value4 * 5243) >> 19;
        const uint32_t four = uint32_t{digitPairs[hundreds]} | uint32_t{digitPairs[value4 - hundreds * 100]}
                                                                   << 16;
        const int count = 1 + int{value4 >= 10} + int{value4 >= 100} + int{value4 >= 1000};
        const uint32_t shown = littleEndian ? four >> (8 * (4 - count)) : four << (8 * (4 - count));
        std::memcpy(out, &shown, sizeof shown);
        return out + count;
    }
    // A colour's or a time's eight digits at once, cut to those wanted.
    const int count = digitCount(magnitude);
    const uint64_t shown = lastOf(eightDigits(static_cast<uint32_t>(magnitude)), count);
    std::memcpy(out, &shown, sizeof shown);
    return out + count;
}

char* writeNumber(float value, char* out) {
    const auto bits = std::bit_cast<uint32_t>(value);
    const uint32_t biased = (bits >> 23) & 0xFF;
    const uint32_t fraction = bits & 0x7FFFFF;
    if (biased - 100 >= exactRange.size() || fraction == 0) {
        return writeFromShortestText(value, out);
    }
    // The coarse grid's decimal, when it reads back, is the shortest (a decimal of fewer digits lies on
    // that grid too) once its trailing zeros go; when it does not, the fine grid's is the shortest and
    // closest one. Both come of one multiplication.
    const Grids& grids = exactRange[biased - 100];
    const uint64_t m = fraction | (uint32_t{1} << 23);
    const uint64_t coarse = m * grids.coarseFive; // below 2^59
    const uint64_t fine = coarse * 5;
    // Within the reach of a coarse decimal either side: its distance is the rest of a step shifted by
    // the reach.
    const bool coarseReads = ((coarse + grids.coarseReach) & grids.coarseMask) < grids.coarseFive;
    if ((fine & grids.fineMask) == grids.fineTie && !coarseReads) {
        return writeFromShortestText(value, out);
    }
    const uint64_t c = chosen(maskOf(coarseReads), ((coarse + grids.fineMask + 1) >> (grids.shift + 1)) * 10,
                              (fine + grids.fineHalf) >> grids.shift);
    const bool negative = (bits >> 31) != 0;
    const auto offset = static_cast<int64_t>((c << grids.shift) - fine);
    if (!clearOfDoubleBounds(static_cast<uint64_t>(offset < 0 ? -offset : offset), grids)) {
        // Its digits and 10^J are exact doubles, so one division reads it as a full parse would.
        const double read = static_cast<double>(c) / doublePowersOfTen[size_t(grids.steps)];
        return nlohmann::detail::to_chars(out, out + numberRoom, negative ? -read : read);
    }
    const auto digits = static_cast<uint32_t>(c);
    return c >= grids.fractionFrom ? fractionLaidOut(negative, digits, grids.steps, out)
                                   : laidOut(negative, digits, -grids.steps, out);
}

} // namespace orvi::json
