#pragma once

#include <cstdint>

// The deterministic two-dimensional hash behind grain, glitter flakes, glints and paper noise.
namespace orvi::PaperGrain {

// In [0, 1); the same for the same pair on every device and run. Only the low 32 bits of each
// coordinate count.
float value(int64_t column, int64_t row);

} // namespace orvi::PaperGrain
