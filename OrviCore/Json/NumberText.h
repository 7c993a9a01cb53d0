#pragma once

#include <cstdint>
#include <span>

namespace orvi::json {

// Room that `writeNumber` may write into, beyond the text it leaves.
inline constexpr int numberRoom = 32;

// Writes a finite float as `dump` writes `number` of it: the float's shortest decimal, read as a
// double, in the library's own double formatting, whose digits are not always the shortest. Returns
// the end of the text; up to `numberRoom` characters from `out` may be overwritten.
char* writeNumber(float value, char* out);

// What `writeNumber` finds of a float's digits, found for many floats at once where the processor can
// (with AVX-512), or none. Gives each of `values` its own in `prepared`, of the same size.
using PreparedNumber = uint64_t;
void prepareNumbers(std::span<const float> values, std::span<PreparedNumber> prepared);
// Whether `prepareNumbers` finds anything here: where it does not, floats are best written one by one.
bool preparesNumbers();
// Writes a float as `writeNumber` does, from what was prepared of it.
char* writePrepared(float value, PreparedNumber prepared, char* out);

// Writes an integer in decimal, as `std::to_chars` does, into the same room.
char* writeInteger(int64_t value, char* out);

} // namespace orvi::json
