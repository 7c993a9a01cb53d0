#include "OrviCore/Json/Base64.h"

#include <array>
#include <cstring>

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

// Written through a pointer: a fill's mask is hundreds of kilobytes.
char* encodeWith(std::span<const uint8_t> bytes, const DigitPairs& pairs, bool padded, char* out) {
    // The single digit of six bits is the second of the pair that those bits end.
    const auto digit = [&pairs](uint32_t bits) { return pairs[bits & 63][1]; };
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
    for (size_t g = 0; g + 1 < groups; ++g, out += 3) {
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
