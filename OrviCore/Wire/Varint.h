#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <vector>

// Base-128 varints, least significant group first, as the binary messages and the fill contour
// bytes both write them.
namespace orvi::varint {

enum class Failure : uint8_t {
    truncated, // the bytes end before the varint does
    malformed, // a tenth byte above 1: more than 64 bits
};

inline constexpr size_t maxBytes = 10;

// Writes `value` into `out` (room for `maxBytes`) and returns the byte count.
inline size_t encode(uint8_t* out, uint64_t value) {
    size_t count = 0;
    while (value >= 0x80) {
        out[count++] = static_cast<uint8_t>(value) | 0x80;
        value >>= 7;
    }
    out[count++] = static_cast<uint8_t>(value);
    return count;
}

inline void append(std::vector<uint8_t>& out, uint64_t value) {
    if (value < 0x80) {
        out.push_back(static_cast<uint8_t>(value));
        return;
    }
    uint8_t buffer[maxBytes];
    out.insert(out.end(), buffer, buffer + encode(buffer, value));
}

std::expected<uint64_t, Failure> readMultiByte(const uint8_t* bytes, int64_t& index, int64_t end);

// Reads the varint at bytes[index] without looking at or past `end`, and moves `index` past it.
// Redundant continuation bytes are accepted (80 00 reads as 0).
inline std::expected<uint64_t, Failure> read(const uint8_t* bytes, int64_t& index, int64_t end) {
    if (index >= end) {
        return std::unexpected(Failure::truncated);
    }
    const uint8_t first = bytes[index];
    if (first < 0x80) {
        ++index;
        return first;
    }
    return readMultiByte(bytes, index, end);
}

} // namespace orvi::varint
