#pragma once

#include <cstdint>
#include <optional>

// The default ink that reads on a paper colour.
namespace orvi::PaperInk {

inline constexpr uint32_t whiteInk = 0xFFFFFFFF;
// Paper luminance below which the paper counts as dark.
inline constexpr double darkPaper = 0.2;

uint32_t ink(double forLuminance);
// Absent paper is white; alpha is ignored.
double paperLuminance(std::optional<uint32_t> paper);

} // namespace orvi::PaperInk
