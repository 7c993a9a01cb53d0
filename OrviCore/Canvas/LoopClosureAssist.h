#pragma once

#include "OrviCore/Drawing/NormalizedPoint.h"

#include <optional>

namespace orvi {

// Pulls the end of a stroke onto its start when the stroke has gone somewhere and comes back close,
// so that drawn outlines close without a gap.
class LoopClosureAssist {
  public:
    // `radius` in canvas widths, `aspectRatio` canvas width / height; none unless both are finite
    // and above 0.
    static std::optional<LoopClosureAssist> make(float radius, float aspectRatio);

    // The pull towards the start, 0 to 1, for the stroke's next raw point.
    float influence(const NormalizedPoint& point);

    // The point moved towards the start by `influence`; unchanged before the first point.
    NormalizedPoint apply(const NormalizedPoint& point, float influence) const;

  private:
    LoopClosureAssist(float radius, float aspectRatio) : radius_(radius), aspectRatio_(aspectRatio) {}

    // In canvas widths: normalised y is a fraction of the shorter-by-aspect height.
    float distance(const NormalizedPoint& a, const NormalizedPoint& b) const;

    float radius_;
    float aspectRatio_;
    std::optional<NormalizedPoint> start_;
    std::optional<NormalizedPoint> previous_;
    float length_ = 0;
    float excursion_ = 0;
    bool attracted_ = false;
};

} // namespace orvi
