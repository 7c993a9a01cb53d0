#pragma once

#include <optional>

// Turns the drag of a sticker's corner handle into a scale and a turn about the sticker's centre.
namespace orvi::PlacementHandle {

struct Point {
    float x;
    float y;
};

struct Transform {
    float scale;
    float turn; // degrees, -180...180

    friend bool operator==(const Transform&, const Transform&) = default;
};

// None when the start or the current point is nearer the centre than `minReach`: too close to steer.
std::optional<Transform> transform(Point centre, Point from, Point to, float minReach);

} // namespace orvi::PlacementHandle
