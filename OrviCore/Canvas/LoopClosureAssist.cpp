#include "OrviCore/Canvas/LoopClosureAssist.h"

#include <algorithm>
#include <cmath>

namespace orvi {

std::optional<LoopClosureAssist> LoopClosureAssist::make(float radius, float aspectRatio) {
    const auto usable = [](float x) { return std::isfinite(x) && x > 0; };
    if (!usable(radius) || !usable(aspectRatio)) {
        return std::nullopt;
    }
    return LoopClosureAssist(radius, aspectRatio);
}

float LoopClosureAssist::distance(const NormalizedPoint& a, const NormalizedPoint& b) const {
    const float dx = a.x - b.x;
    const float dy = (a.y - b.y) / aspectRatio_;
    return std::sqrt(dx * dx + dy * dy);
}

float LoopClosureAssist::influence(const NormalizedPoint& point) {
    if (!start_ || !previous_) {
        start_ = point;
        previous_ = point;
        return 0;
    }
    length_ += distance(point, *previous_);
    previous_ = point;
    const float away = distance(point, *start_);
    excursion_ = std::max(excursion_, away);
    // The stroke must have gone somewhere before it can close.
    if (excursion_ < std::max(6 * radius_, 0.1f) || length_ < std::max(16 * radius_, 0.3f)) {
        return 0;
    }
    if (attracted_) {
        if (away > 1.35f * radius_) {
            attracted_ = false;
            return 0;
        }
    } else {
        if (away > radius_) {
            return 0;
        }
        attracted_ = true;
    }
    const float t = std::clamp((radius_ - away) / (0.8f * radius_), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

NormalizedPoint LoopClosureAssist::apply(const NormalizedPoint& point, float influence) const {
    if (!start_) {
        return point;
    }
    NormalizedPoint pulled = point;
    pulled.x += influence * (start_->x - point.x);
    pulled.y += influence * (start_->y - point.y);
    return pulled;
}

} // namespace orvi
