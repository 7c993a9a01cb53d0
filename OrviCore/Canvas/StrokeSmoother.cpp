#include "OrviCore/Canvas/StrokeSmoother.h"

#include <bit>
#include <cmath>

namespace orvi {

namespace {

// Points without a time offset are taken as sampled this far apart.
constexpr float assumedSpacingMillis = 8;

} // namespace

StrokeSmoother::StrokeSmoother(Smoothing smoothing, std::optional<LoopClosureAssist> closure)
    : closure_(std::move(closure)), smoothing_(smoothing) {}

void StrokeSmoother::add(const NormalizedPoint& point) {
    const float time = point.timeOffsetMillis ? static_cast<float>(*point.timeOffsetMillis)
                       : times_.empty()       ? 0.0f
                                              : times_.back() + assumedSpacingMillis;
    influences_.push_back(closure_ ? closure_->influence(point) : 0.0f);
    raw_.push_back(point);
    times_.push_back(time);
    points_.push_back(point);
    for (size_t j = static_cast<size_t>(settled_); j < raw_.size(); ++j) {
        const Position smoothed = smoothedPosition(j);
        NormalizedPoint moved = raw_[j];
        moved.x = smoothed.x;
        moved.y = smoothed.y;
        points_[j] = closure_ ? closure_->apply(moved, influences_[j]) : moved;
    }
    // A sigma of no width (never a brush's) leaves only the newest point unsettled.
    const float reach = 3 * smoothing_.sigmaMillis;
    while (static_cast<size_t>(settled_) < times_.size() &&
           time - times_[static_cast<size_t>(settled_)] > reach) {
        ++settled_;
    }
}

float StrokeSmoother::weight(float exponent) {
    const auto bits = std::bit_cast<uint32_t>(exponent);
    CachedWeight& cached = weights_[(bits ^ bits >> 11 ^ bits >> 19) % weights_.size()];
    if (cached.exponentBits != bits) {
        cached = {bits, static_cast<float>(std::exp(static_cast<double>(exponent)))};
    }
    return cached.weight;
}

StrokeSmoother::Position StrokeSmoother::smoothedPosition(size_t j) {
    const float sigma = smoothing_.sigmaMillis;
    if (j + 1 == raw_.size() || !(sigma > 0) || !std::isfinite(sigma)) {
        return {raw_[j].x, raw_[j].y};
    }
    const float reach = 3 * sigma;
    const float centre = times_[j];
    size_t first = j;
    while (first > 0 && centre - times_[first - 1] <= reach) {
        --first;
    }
    size_t last = j;
    while (last + 1 < raw_.size() && times_[last + 1] - centre <= reach) {
        ++last;
    }
    const float twoSigmaSquared = 2 * sigma * sigma;
    float s0 = 0, s1 = 0, s2 = 0;
    float sx = 0, sy = 0, sdx = 0, sdy = 0;
    for (size_t k = first; k <= last; ++k) {
        const float d = times_[k] - centre;
        const float w = weight(-(d * d) / twoSigmaSquared);
        s0 += w;
        s1 += w * d;
        s2 += w * d * d;
        sx += w * raw_[k].x;
        sy += w * raw_[k].y;
        sdx += w * d * raw_[k].x;
        sdy += w * d * raw_[k].y;
    }
    const float determinant = s0 * s2 - s1 * s1;
    // Times spread by at most a square millisecond: the weighted mean, not a line.
    if (determinant <= s0 * s0) {
        return {sx / s0, sy / s0};
    }
    return {(sx * s2 - sdx * s1) / determinant, (sy * s2 - sdy * s1) / determinant};
}

} // namespace orvi
