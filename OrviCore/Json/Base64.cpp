#include "OrviCore/Json/Base64.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orvi::base64 {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view urlAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr std::array<int8_t, 256> decodeTable = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
    }
    return table;
}();

// The two digits of every twelve bits, so that three bytes take two lookups.
using DigitPairs = std::array<std::array<char, 2>, 4096>;

constexpr DigitPairs pairsOf(std::string_view digits) {
    DigitPairs pairs{};
    for (size_t bits = 0; bits < pairs.size(); ++bits) {
        pairs[bits] = {digits[bits >> 6], digits[bits & 63]};
    }
    return pairs;
}

constexpr DigitPairs standardPairs = pairsOf(alphabet);
constexpr DigitPairs urlPairs = pairsOf(urlAlphabet);

size_t sizeOf(size_t byteCount, bool padded) {
    const size_t rest = byteCount % 3;
    return byteCount / 3 * 4 + (rest == 0 ? 0 : padded ? 4 : rest + 1);
}

#if defined(__x86_64__)
// A fill's mask is hundreds of kilobytes: where the processor has AVX2, 24 bytes at a time become 32
// digits, while 28 bytes are left to load (each half of a register loads 16 bytes and uses 12). Gives
// the number of bytes encoded. The alphabet is the standard one but for its last two digits.
[[gnu::target("avx2")]] size_t encodeWide(std::span<const uint8_t> bytes, char digit62, char digit63,
                                          char* out) {
    // Each group of three bytes b0 b1 b2 spread over four as b1 b0 b2 b1, from which two multiplications
    // move every six bits into a byte of its own.
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, //
                                            1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    // The offset from each six bits to its digit, by range: 0–25 to 'A', 26–51 to 'a', 52–61 to '0'
    // and the last two each to their own, looked up by a small index made of the bits.
    const auto offset = [](int digit, int bits) { return static_cast<char>(digit - bits); };
    const char letters = offset('a', 26), figures = offset('0', 52);
    const char last62 = offset(digit62, 62), last63 = offset(digit63, 63);
    const __m256i offsets = _mm256_setr_epi8(letters, figures, figures, figures, figures, figures, figures,
                                             figures, figures, figures, figures, last62, last63, 'A', 0, 0,
                                             letters, figures, figures, figures, figures, figures, figures,
                                             figures, figures, figures, figures, last62, last63, 'A', 0, 0);
    size_t at = 0;
    for (; at + 28 <= bytes.size(); at += 24, out += 32) {
        const auto* in = reinterpret_cast<const __m128i*>(bytes.data() + at);
        const __m256i loaded = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(in)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at + 12)), 1);
        const __m256i groups = _mm256_shuffle_epi8(loaded, spread);
        const __m256i high = _mm256_mulhi_epu16(_mm256_and_si256(groups, _mm256_set1_epi32(0x0FC0FC00)),
                                                _mm256_set1_epi32(0x04000040));
        const __m256i low = _mm256_mullo_epi16(_mm256_and_si256(groups, _mm256_set1_epi32(0x003F03F0)),
                                               _mm256_set1_epi32(0x01000010));
        const __m256i sixes = _mm256_or_si256(high, low);
        // 0–51 to 0, 52–63 to 1–12, then 0–25 to 13.
        const __m256i range = _mm256_or_si256(
            _mm256_subs_epu8(sixes, _mm256_set1_epi8(51)),
            _mm256_and_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(26), sixes), _mm256_set1_epi8(13)));
        const __m256i digits = _mm256_add_epi8(sixes, _mm256_shuffle_epi8(offsets, range));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), digits);
    }
    return at;
}

// The other way, 32 digits at a time to 24 bytes, for all but the last group: the bytes decoded, or
// none for a character outside the standard alphabet. Each character's high and low four bits look
// up flags that meet only where it is no digit; its high four bits (and whether it is '/') then look
// up the offset from it to its six bits, and two multiplications pack those bits together.
[[gnu::target("avx2")]] std::optional<size_t> decodeWide(std::string_view text, uint8_t* out) {
    const __m256i lowFlags = _mm256_setr_epi8(
        0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A, //
        0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highFlags = _mm256_setr_epi8(
        0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, //
        0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m256i offsets = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, //
                                             0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i slash = _mm256_set1_epi8('/');
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    // Each lane's twelve bytes in order, and then both lanes' together.
    const __m256i packed = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, //
                                            2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    size_t at = 0;
    for (; at + 32 < text.size(); at += 32, out += 24) {
        const __m256i digits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + at));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(digits, 4), nibble);
        if (!_mm256_testz_si256(_mm256_shuffle_epi8(lowFlags, _mm256_and_si256(digits, nibble)),
                                _mm256_shuffle_epi8(highFlags, high))) {
            return std::nullopt;
        }
        const __m256i offset =
            _mm256_shuffle_epi8(offsets, _mm256_add_epi8(_mm256_cmpeq_epi8(digits, slash), high));
        const __m256i sixes = _mm256_add_epi8(digits, offset);
        const __m256i pairs = _mm256_maddubs_epi16(sixes, _mm256_set1_epi32(0x01400140));
        const __m256i threes = _mm256_permutevar8x32_epi32(
            _mm256_shuffle_epi8(_mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000)), packed),
            _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(threes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(threes, 1));
    }
    return at / 4 * 3;
}
#endif

// Written through a pointer: a fill's mask is hundreds of kilobytes.
char* encodeWith(std::span<const uint8_t> bytes, const DigitPairs& pairs, bool padded, char* out) {
    // The single digit of six bits is the second of the pair that those bits end.
    const auto digit = [&pairs](uint32_t bits) { return pairs[bits & 63][1]; };
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        const size_t encoded = encodeWide(bytes, digit(62), digit(63), out);
        bytes = bytes.subspan(encoded);
        out += encoded / 3 * 4;
    }
#endif
    const size_t whole = bytes.size() / 3;
    const size_t rest = bytes.size() - whole * 3;
    const uint8_t* in = bytes.data();
    for (size_t i = 0; i < whole; ++i, in += 3, out += 4) {
        const uint32_t word = (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
        std::memcpy(out, pairs[word >> 12].data(), 2);
        std::memcpy(out + 2, pairs[word & 0xFFF].data(), 2);
    }
    if (rest > 0) {
        const uint32_t word = (uint32_t(in[0]) << 16) | (rest == 2 ? uint32_t(in[1]) << 8 : 0);
        *out++ = digit(word >> 18);
        *out++ = digit(word >> 12);
        if (rest == 2) {
            *out++ = digit(word >> 6);
        }
        if (padded) {
            *out++ = '=';
            if (rest == 1) {
                *out++ = '=';
            }
        }
    }
    return out;
}

// Text of its final size, written in place. The size given back is the text's own: libstdc++ 12 hands
// the callback the string's whole capacity, which is more than was asked for whenever the string grew.
std::string encodedText(std::span<const uint8_t> bytes, const DigitPairs& pairs, bool padded) {
    std::string text;
    text.resize_and_overwrite(sizeOf(bytes.size(), padded), [&](char* out, size_t) {
        return static_cast<size_t>(encodeWith(bytes, pairs, padded, out) - out);
    });
    return text;
}

} // namespace

std::string encode(std::span<const uint8_t> bytes) {
    return encodedText(bytes, standardPairs, true);
}

size_t encodedSize(size_t byteCount) {
    return sizeOf(byteCount, true);
}

char* encodeInto(std::span<const uint8_t> bytes, char* out) {
    return encodeWith(bytes, standardPairs, true, out);
}

std::string encodeURL(std::span<const uint8_t> bytes) {
    return encodedText(bytes, urlPairs, false);
}

std::optional<std::vector<uint8_t>> decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    if (text.empty()) {
        return std::vector<uint8_t>{};
    }
    // Only the last group may hold padding: one "=" at its end, or two.
    const std::string_view last = text.substr(text.size() - 4);
    const size_t padding = (last[3] == '=') + (last[2] == '=' && last[3] == '=');
    const size_t groups = text.size() / 4;
    std::vector<uint8_t> bytes(groups * 3 - padding);
    const auto digit = [&text](size_t at) { return int32_t{decodeTable[static_cast<uint8_t>(text[at])]}; };
    uint8_t* out = bytes.data();
    size_t g = 0;
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        const std::optional<size_t> decoded = decodeWide(text, out);
        if (!decoded) {
            return std::nullopt;
        }
        g = *decoded / 3;
        out += *decoded;
    }
#endif
    for (; g + 1 < groups; ++g, out += 3) {
        const size_t i = g * 4;
        const int32_t a = digit(i), b = digit(i + 1), c = digit(i + 2), d = digit(i + 3);
        // A character outside the alphabet is −1, which the or of the four keeps negative.
        if ((a | b | c | d) < 0) {
            return std::nullopt;
        }
        const auto word = static_cast<uint32_t>(a << 18 | b << 12 | c << 6 | d);
        out[0] = static_cast<uint8_t>(word >> 16);
        out[1] = static_cast<uint8_t>(word >> 8);
        out[2] = static_cast<uint8_t>(word);
    }
    uint32_t word = 0;
    for (size_t j = 0; j < 4; ++j) {
        const int32_t value = j >= 4 - padding ? 0 : digit(text.size() - 4 + j);
        if (value < 0) {
            return std::nullopt;
        }
        word = (word << 6) | static_cast<uint32_t>(value);
    }
    out[0] = static_cast<uint8_t>(word >> 16);
    if (padding < 2) {
        out[1] = static_cast<uint8_t>(word >> 8);
    }
    if (padding < 1) {
        out[2] = static_cast<uint8_t>(word);
    }
    return bytes;
}

} // namespace orvi::base64
