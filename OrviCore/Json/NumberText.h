#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace orvi::json {

// Room that `writeNumber` may write into, beyond the text it leaves.
inline constexpr int numberRoom = 32;

// Writes a finite float as `dump` writes `number` of it: the float's shortest decimal, read as a
// double, in the library's own double formatting, whose digits are not always the shortest. Returns
// the end of the text; up to `numberRoom` characters from `out` may be overwritten.
char* writeNumber(float value, char* out);

// The text `writeNumber` gives a float below 1 that it writes as 0.000ddd, found for many floats at
// once where the processor can (with AVX-512 or AVX2): "0." and J digits, of which those up to the last eight
// stand over zeros, less the zeros they end in.
struct PreparedNumber {
    uint64_t lastEight = 0; // the last eight of the J digits, in memory order
    char ninth = 0;         // the one before them, which lands on the point for a J of 8
    uint8_t steps = 0;      // J, or none for a float that is written on its own
    bool negative = false;
    uint8_t length = 0; // of the text after the sign
};
static_assert(sizeof(PreparedNumber) == 16);

// Gives each of `values` what is prepared of its text in `prepared`, of the same size.
void prepareNumbers(std::span<const float> values, std::span<PreparedNumber> prepared);
// Whether `prepareNumbers` prepares anything here: where it does not, floats are best written one by
// one.
bool preparesNumbers();

// Writes the prepared text of a float below 1: its digits put in place over sixteen characters of
// zeros.
inline char* writeFraction(const PreparedNumber& prepared, char* out) {
    *out = '-';
    out += prepared.negative ? 1 : 0;
    std::memcpy(out, "0.00000000000000", 16);
    // With no digit before the last eight, the ninth lands on the point, which is put back.
    out[prepared.steps - 7] = prepared.ninth;
    out[1] = '.';
    std::memcpy(out + prepared.steps - 6, &prepared.lastEight, sizeof prepared.lastEight);
    return out + prepared.length;
}

// Writes a float as `writeNumber` does, from what was prepared of it.
inline char* writePrepared(float value, const PreparedNumber& prepared, char* out) {
    return prepared.steps == 0 ? writeNumber(value, out) : writeFraction(prepared, out);
}

// Writes an integer in decimal, as `std::to_chars` does, into the same room.
char* writeInteger(int64_t value, char* out);

} // namespace orvi::json
