#pragma once

#include <cstdint>
#include <cstring>
#include <span>

// Masks and scratch layers are mostly clear, so their bytes are judged a machine word at a time.
namespace orvi {

// The eight bytes from `bytes` as one word, in memory order.
inline uint64_t eightBytesAt(const uint8_t* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether every byte is 0.
inline bool allClear(std::span<const uint8_t> bytes) {
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        if (eightBytesAt(bytes.data() + i) != 0) {
            return false;
        }
    }
    for (; i < bytes.size(); ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

} // namespace orvi
