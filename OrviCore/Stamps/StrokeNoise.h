#pragma once

#include <cstdint>
#include <string_view>

namespace orvi {

// The stamp jitter generator, seeded from the stroke identifier so that a stroke jitters alike on
// every device and at every redraw.
struct StrokeNoise {
    uint32_t state;

    explicit StrokeNoise(std::string_view strokeID) : state(seed(strokeID)) {}

    // 32-bit FNV-1a of the UTF-8 bytes; never 0, so the generator never sticks.
    static uint32_t seed(std::string_view text);

    // One xorshift step; a value in [-1, 1).
    float next();

    friend bool operator==(const StrokeNoise&, const StrokeNoise&) = default;
};

} // namespace orvi
