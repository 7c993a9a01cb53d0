#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace orvi {

// One arc-shaped row spanning a panel of the tool fan: a circle whose top is at the middle of the
// panel, continued outward by straight slopes where the circle turns vertical. Larger y is lower.
struct ArcGeometry {
    float width;
    float radius;

    // Without a radius the arc is 0.87 times as wide as the panel.
    explicit ArcGeometry(float width, std::optional<float> radius = std::nullopt)
        : width(width), radius(radius.value_or(width * 0.87f)) {}

    // The y of the arc at x (0 at the panel's left edge), for an arc whose top is at `apex`.
    float y(float apex, float x) const;
    // `count` positions evenly from start to end; the midpoint for one.
    std::vector<float> spread(int64_t count, float start, float end) const;
    // A value of min … max to a position of start … end, clamped to the ends.
    float x(float value, float min, float max, float start, float end) const;
    // A position of start … end back to a value of min … max, clamped to the ends.
    float value(float position, float min, float max, float start, float end) const;

    friend bool operator==(const ArcGeometry&, const ArcGeometry&) = default;
};

} // namespace orvi
