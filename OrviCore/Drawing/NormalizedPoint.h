#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace orvi {

// One sample of a stroke, or a sticker's centre, in canvas-normalised coordinates (0 to 1 across
// each side of the canvas; points outside are allowed).
struct NormalizedPoint {
    float x = 0;
    float y = 0;
    std::optional<float> pressure;
    std::optional<uint32_t> timeOffsetMillis;

    // Finite position and a pressure that is absent or within 0...1.
    bool isValid() const;
    bool isInsideCanvas() const;

    // Floats compare by value: +0 equals -0 and NaN equals nothing.
    friend bool operator==(const NormalizedPoint&, const NormalizedPoint&) = default;
};

} // namespace orvi

template <> struct std::hash<orvi::NormalizedPoint> {
    size_t operator()(const orvi::NormalizedPoint& point) const noexcept;
};
