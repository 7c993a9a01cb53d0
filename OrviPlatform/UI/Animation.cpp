#include "OrviPlatform/UI/Animation.h"

#include "OrviPlatform/UI/UIEnvironment.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace orvi {

namespace {

// y of the cubic bezier from (0,0) to (1,1) with control points (x1,y1), (x2,y2) at x.
double cubicBezier(double x1, double y1, double x2, double y2, double x) {
    auto coordinate = [](double a, double b, double t) {
        double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    double low = 0, high = 1, t = x;
    for (int step = 0; step < 60; ++step) { // bisection: x(t) is monotonic for these curves
        double guess = coordinate(x1, x2, t);
        if (std::abs(guess - x) < 1e-9) {
            break;
        }
        (guess < x ? low : high) = t;
        t = (low + high) / 2;
    }
    return coordinate(y1, y2, t);
}

// Settled once the envelope of the oscillation is below a thousandth of the distance.
constexpr double settleLog = 6.907755278982137; // ln(1000)

AnimationClock* installedClock = nullptr;

class TimerClock : public AnimationClock {
  public:
    void after(int milliseconds, QObject* context, std::function<void()> action) override {
        if (context) {
            QTimer::singleShot(milliseconds, context, std::move(action));
        } else {
            QTimer::singleShot(milliseconds, std::move(action));
        }
    }
};

std::optional<Animation> transaction;
bool disabled = false;

} // namespace

Animation Animation::spring(double response, double damping) {
    double omega = 2 * std::numbers::pi / std::max(response, 1e-3);
    double decay = std::clamp(damping, 0.01, 1.0) * omega;
    return {Curve::spring, settleLog / decay, response, damping};
}

int Animation::durationMs() const {
    return static_cast<int>(std::lround(duration * 1000));
}

double Animation::value(double seconds) const {
    if (seconds <= 0) {
        return 0;
    }
    if (seconds >= duration) {
        return 1;
    }
    double x = seconds / duration;
    switch (curve) {
    case Curve::linear:
        return x;
    case Curve::easeIn:
        return cubicBezier(0.42, 0, 1, 1, x);
    case Curve::easeOut:
        return cubicBezier(0, 0, 0.58, 1, x);
    case Curve::easeInOut:
        return cubicBezier(0.42, 0, 0.58, 1, x);
    case Curve::spring:
        break;
    }
    double omega = 2 * std::numbers::pi / std::max(response, 1e-3);
    double zeta = std::clamp(damping, 0.01, 1.0);
    if (zeta >= 1) {
        return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    }
    double damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * seconds) *
                   (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
}

AnimationClock& AnimationClock::current() {
    static TimerClock timers;
    return installedClock ? *installedClock : timers;
}

void AnimationClock::install(AnimationClock* clock) {
    installedClock = clock;
}

void ManualAnimationClock::after(int milliseconds, QObject* context, std::function<void()> action) {
    entries_.push_back({now_ + milliseconds, sequence_++, context, context != nullptr, std::move(action)});
}

void ManualAnimationClock::advance(int milliseconds) {
    long long target = now_ + milliseconds;
    for (;;) {
        auto next = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return std::tie(a.due, a.sequence) < std::tie(b.due, b.sequence);
        });
        if (next == entries_.end() || next->due > target) {
            break;
        }
        Entry entry = std::move(*next);
        entries_.erase(next);
        now_ = entry.due;
        if (!entry.hasContext || entry.context) {
            entry.action();
        }
    }
    now_ = target;
}

int ManualAnimationClock::pending() const {
    return static_cast<int>(entries_.size());
}

void withAnimation(std::optional<Animation> animation, const std::function<void()>& changes, QObject* context,
                   std::function<void()> completion) {
    if (UIEnvironment::shared().reduceMotion() || (animation && animation->durationMs() <= 0)) {
        animation.reset();
    }
    auto outer = transaction;
    transaction = animation;
    changes();
    transaction = outer;
    if (!completion) {
        return;
    }
    if (!animation) {
        completion();
        return;
    }
    AnimationClock::current().after(animation->durationMs(), context, std::move(completion));
}

std::optional<Animation> currentAnimation() {
    return transaction;
}

void withoutAnimation(const std::function<void()>& changes) {
    const bool outer = disabled;
    disabled = true;
    withAnimation(std::nullopt, changes);
    disabled = outer;
}

bool animationsDisabled() {
    return disabled;
}

} // namespace orvi
