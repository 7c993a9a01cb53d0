#include "OrviPlatform/UI/AnimatedValue.h"

namespace orvi {

AnimatedValue::AnimatedValue(double value, QObject* context, std::function<void()> changed, FrameClock& clock)
    : context_(context), changed_(std::move(changed)), clock_(clock), value_(value), target_(value) {}

void AnimatedValue::set(double target) {
    if (target == target_) {
        return;
    }
    target_ = target;
    const std::optional<Animation> animation = animationsDisabled() ? std::nullopt : currentAnimation();
    if (!animation) {
        stop();
        value_ = target;
        changed_();
        return;
    }
    // A new target takes over from where the value stands, on the new animation's curve.
    from_ = value_;
    animation_ = *animation;
    startedAt_.reset();
    if (!moving_) {
        link_ = clock_.link(context_, [this](double timestamp) { step(timestamp); });
        moving_ = true;
    }
}

void AnimatedValue::stop() {
    if (link_) {
        link_->invalidate();
    }
    moving_ = false;
}

void AnimatedValue::step(double timestamp) {
    if (!startedAt_) {
        startedAt_ = timestamp;
    }
    const double elapsed = timestamp - *startedAt_;
    if (elapsed >= animation_.duration) {
        value_ = target_;
        stop();
    } else {
        value_ = from_ + (target_ - from_) * animation_.value(elapsed);
    }
    changed_();
}

} // namespace orvi
