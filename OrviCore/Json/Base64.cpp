#include "OrviCore/Json/Base64.h"

#include <array>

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

std::string encodeWith(std::span<const uint8_t> bytes, std::string_view digits, bool padded) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t word = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        text += digits[(word >> 18) & 63];
        text += digits[(word >> 12) & 63];
        text += digits[(word >> 6) & 63];
        text += digits[word & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t word = uint32_t(bytes[i]) << 16;
        if (rest == 2) {
            word |= uint32_t(bytes[i + 1]) << 8;
        }
        text += digits[(word >> 18) & 63];
        text += digits[(word >> 12) & 63];
        if (rest == 2) {
            text += digits[(word >> 6) & 63];
        }
        if (padded) {
            text.append(3 - rest, '=');
        }
    }
    return text;
}

} // namespace

std::string encode(std::span<const uint8_t> bytes) {
    return encodeWith(bytes, alphabet, true);
}

std::string encodeURL(std::span<const uint8_t> bytes) {
    return encodeWith(bytes, urlAlphabet, false);
}

std::optional<std::vector<uint8_t>> decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        uint32_t word = 0;
        for (size_t j = 0; j < 4; ++j) {
            const int8_t digit = j >= 4 - padding ? 0 : decodeTable[static_cast<uint8_t>(text[i + j])];
            if (digit < 0) {
                return std::nullopt;
            }
            word = (word << 6) | static_cast<uint32_t>(digit);
        }
        bytes.push_back(static_cast<uint8_t>(word >> 16));
        if (padding < 2) {
            bytes.push_back(static_cast<uint8_t>(word >> 8));
        }
        if (padding < 1) {
            bytes.push_back(static_cast<uint8_t>(word));
        }
    }
    return bytes;
}

} // namespace orvi::base64
