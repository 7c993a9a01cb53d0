#include "Orvi/NewNote/StickerStudio/CutTouchMachine.h"

#include <algorithm>
#include <cmath>

namespace orvi {

std::optional<CutTouchMachine::Measurement> CutTouchMachine::measure() const {
    if (active_.size() < 2) {
        return std::nullopt;
    }
    const auto p0 = active_[0].at;
    const auto p1 = active_[1].at;
    // Two fingers on one spot still give a finite scale.
    return Measurement{(p0 + p1) * 0.5, std::max(std::hypot(p1.x() - p0.x(), p1.y() - p0.y()), 1.0)};
}

void CutTouchMachine::began(const std::vector<Touch>& touches) {
    if (active_.empty()) {
        downAt_ = touches.empty() ? std::nullopt : std::optional(touches.front().at);
    }
    active_.insert(active_.end(), touches.begin(), touches.end());
    if (active_.size() >= 2) {
        if (stroking_) {
            stroking_ = false;
            stroke(Phase::cancelled, {});
        }
        pinched_ = true;
        last_ = measure();
    }
}

void CutTouchMachine::moved(const std::vector<Touch>& touches) {
    for (const auto& touch : touches) {
        const auto found = std::ranges::find(active_, touch.id, &Touch::id);
        if (found != active_.end()) {
            found->at = touch.at;
        }
    }
    if (pinched_) {
        const auto now = measure();
        if (!now || !last_) {
            return;
        }
        const auto last = *last_;
        last_ = now;
        pinch(now->span / last.span, now->centre.x() - last.centre.x(), now->centre.y() - last.centre.y(),
              now->centre.x(), now->centre.y());
        return;
    }
    if (active_.empty() || !downAt_) {
        return;
    }
    const auto at = active_.front().at;
    if (!stroking_) {
        if (std::hypot(at.x() - downAt_->x(), at.y() - downAt_->y()) < strokeDistance) {
            return;
        }
        stroking_ = true;
        stroke(Phase::began, *downAt_);
    }
    stroke(Phase::moved, at);
}

void CutTouchMachine::finish(const std::vector<int>& ids, bool cancelled) {
    std::erase_if(active_, [&ids](const Touch& touch) { return std::ranges::find(ids, touch.id) != ids.end(); });
    last_ = measure();
    if (!active_.empty()) {
        return;
    }
    if (stroking_) {
        stroke(cancelled ? Phase::cancelled : Phase::ended, {});
    }
    stroking_ = false;
    pinched_ = false;
    downAt_.reset();
}

} // namespace orvi
