#pragma once

#include "OrviCore/Drawing/BrushSpec.h"

#include <cstddef>
#include <vector>

namespace orvi {

struct Stroke;

// One placed stamp of a stamp brush.
struct Stamp {
    float x; // centre, canvas-normalised
    float y;
    float size; // diameter, canvas widths
    float angleDegrees;
    float alpha;
    float distance; // arc length from the first point, canvas widths

    friend bool operator==(const Stamp&, const Stamp&) = default;
};

// Where a stamp brush puts its stamps along a stroke. Lengths are measured in canvas widths with y
// divided by the aspect ratio, so a circle stays round on any canvas.
namespace Stamps {

inline constexpr float minStep = 0.0005f;
inline constexpr size_t maxStamps = 20000;
inline constexpr float neutralIntensity = 0.5f;
// The speed blend when the brush gives no settle time.
inline constexpr float speedSmoothing = 0.3f;
// The shortest path over which a stroke-following stamp takes its direction.
inline constexpr float minSteadyReach = 0.01f;

// `aspect` is canvas width / height. Empty without a stamp or points; at most maxStamps.
std::vector<Stamp> along(const Stroke& stroke, const BrushSpec& spec, float aspect);

// True when more points can no longer change the stamps made so far.
bool settled(const Stroke& stroke, const BrushSpec& spec, float aspect);

} // namespace Stamps

} // namespace orvi
