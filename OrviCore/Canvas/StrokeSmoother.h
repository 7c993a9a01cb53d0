#pragma once

#include "OrviCore/Canvas/LoopClosureAssist.h"
#include "OrviCore/Drawing/BrushSpec.h"
#include "OrviCore/Drawing/NormalizedPoint.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvi {

// Keeps a smoothed copy of a stroke's points as they arrive: each point becomes a Gaussian-weighted
// local linear fit of its neighbours in time. Points whose neighbourhood, 3 sigma into the future,
// is complete are settled and never change again.
class StrokeSmoother {
  public:
    explicit StrokeSmoother(Smoothing smoothing, std::optional<LoopClosureAssist> closure = std::nullopt);

    void add(const NormalizedPoint& point);

    // One smoothed point per added point, with its pressure and time offset.
    const std::vector<NormalizedPoint>& points() const { return points_; }
    // How many leading points are final.
    int64_t settled() const { return settled_; }

  private:
    struct Position {
        float x;
        float y;
    };

    Position smoothedPosition(size_t j);
    // e^exponent narrowed to a float. Touch times repeat the same few spacings, so the weights are
    // remembered by their exponent's bits.
    float weight(float exponent);

    struct CachedWeight {
        uint32_t exponentBits = 0xFFFFFFFF; // a NaN, which no exponent here is
        float weight = 0;
    };

    std::optional<LoopClosureAssist> closure_;
    std::vector<float> influences_;
    Smoothing smoothing_;
    std::vector<NormalizedPoint> raw_;
    std::vector<float> times_;
    std::vector<NormalizedPoint> points_;
    int64_t settled_ = 0;
    std::array<CachedWeight, 64> weights_{};
};

} // namespace orvi
