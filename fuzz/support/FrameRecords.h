#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Several channel messages in one fuzz input: each is a two-byte little-endian length and that many
// bytes; a last record shorter than its length is whatever remains.
namespace orvi::fuzzing {

inline std::vector<std::span<const uint8_t>> records(std::span<const uint8_t> input) {
    std::vector<std::span<const uint8_t>> result;
    while (input.size() >= 2) {
        const size_t length = std::min<size_t>(input[0] | (size_t{input[1]} << 8), input.size() - 2);
        result.push_back(input.subspan(2, length));
        input = input.subspan(2 + length);
    }
    return result;
}

inline void appendRecord(std::vector<uint8_t>& input, std::span<const uint8_t> message) {
    input.push_back(static_cast<uint8_t>(message.size() & 0xFF));
    input.push_back(static_cast<uint8_t>(message.size() >> 8));
    input.insert(input.end(), message.begin(), message.end());
}

} // namespace orvi::fuzzing
