#include "OrviPlatform/UI/PlayAnimation.h"

#include "OrviPlatform/UI/UIEnvironment.h"

#include <cmath>

namespace orvi {

PlayedAnimation::PlayedAnimation(Animation animation, double delay, Repeat repeat, QObject* context,
                                 std::function<void(double)> step, std::function<void()> finished,
                                 FrameClock& clock)
    : animation_(animation), delay_(delay), repeat_(repeat), step_(std::move(step)),
      finished_(std::move(finished)) {
    if (UIEnvironment::shared().reduceMotion() || animationsDisabled() || animation_.duration <= 0) {
        // Nothing to see move: the end at once, and a repeating animation stands still at its start.
        if (repeat_ == Repeat::once) {
            step_(1);
            if (finished_) {
                finished_();
            }
        }
        return;
    }
    link_ = clock.link(context, [this](double timestamp) { tick(timestamp); });
    running_ = true;
}

PlayedAnimation::~PlayedAnimation() {
    if (link_) {
        link_->invalidate();
    }
}

void PlayedAnimation::tick(double timestamp) {
    if (!firstFrame_) {
        firstFrame_ = timestamp;
    }
    const double elapsed = timestamp - *firstFrame_ - delay_;
    if (elapsed < 0) {
        return;
    }
    const double duration = animation_.duration;
    switch (repeat_) {
    case Repeat::once:
        if (elapsed >= duration) {
            end();
        } else {
            step_(animation_.value(elapsed));
        }
        return;
    case Repeat::forever:
        step_(animation_.value(std::fmod(elapsed, duration)));
        return;
    case Repeat::reversing: {
        const double lap = std::fmod(elapsed, 2 * duration);
        step_(animation_.value(lap < duration ? lap : 2 * duration - lap));
        return;
    }
    }
}

void PlayedAnimation::end() {
    // Stopped, not dropped: this runs inside the link's own frame.
    link_->invalidate();
    running_ = false;
    // The owner may drop this animation from either call.
    auto step = step_;
    auto finished = std::move(finished_);
    step(1);
    if (finished) {
        finished();
    }
}

std::unique_ptr<PlayedAnimation> playAnimation(const Animation& animation, double delay, QObject* context,
                                               std::function<void(double)> step,
                                               std::function<void()> finished, FrameClock& clock) {
    return std::make_unique<PlayedAnimation>(animation, delay, PlayedAnimation::Repeat::once, context,
                                             std::move(step), std::move(finished), clock);
}

std::unique_ptr<PlayedAnimation> repeatAnimation(const Animation& animation, bool reversing, QObject* context,
                                                 std::function<void(double)> step, FrameClock& clock) {
    return std::make_unique<PlayedAnimation>(
        animation, 0, reversing ? PlayedAnimation::Repeat::reversing : PlayedAnimation::Repeat::forever,
        context, std::move(step), std::function<void()>{}, clock);
}

} // namespace orvi
