#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Byte literals for wire tests: hex("08 96 01").
inline std::vector<uint8_t> hex(std::string_view text) {
    std::vector<uint8_t> bytes;
    int pending = -1;
    for (const char c : text) {
        int nibble = -1;
        if (c >= '0' && c <= '9') {
            nibble = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            nibble = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            nibble = c - 'a' + 10;
        } else {
            continue;
        }
        if (pending < 0) {
            pending = nibble;
        } else {
            bytes.push_back(static_cast<uint8_t>(pending << 4 | nibble));
            pending = -1;
        }
    }
    return bytes;
}

inline std::string toHex(const std::vector<uint8_t>& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}
