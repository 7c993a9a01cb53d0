#pragma once

#include <cstdint>

namespace orvi::json {

// Room that `writeNumber` may write into, beyond the text it leaves.
inline constexpr int numberRoom = 32;

// Writes a finite float as `dump` writes `number` of it: the float's shortest decimal, read as a
// double, in the library's own double formatting, whose digits are not always the shortest. Returns
// the end of the text; up to `numberRoom` characters from `out` may be overwritten.
char* writeNumber(float value, char* out);

// Writes an integer in decimal, as `std::to_chars` does, into the same room.
char* writeInteger(int64_t value, char* out);

} // namespace orvi::json
