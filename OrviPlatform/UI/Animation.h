#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace orvi {

// How a change moves: a timing curve over a duration, or a spring given by its response (the period
// of the undamped oscillation, seconds) and its damping fraction (1 settles without overshoot).
struct Animation {
    enum class Curve { linear, easeIn, easeOut, easeInOut, spring };

    Curve curve = Curve::easeInOut;
    double duration = 0.35; // seconds; for a spring, the time it takes to settle
    double response = 0;
    double damping = 0;

    static Animation linear(double seconds) { return {Curve::linear, seconds, 0, 0}; }
    static Animation easeIn(double seconds) { return {Curve::easeIn, seconds, 0, 0}; }
    // cubic-bezier(0, 0, 0.58, 1)
    static Animation easeOut(double seconds) { return {Curve::easeOut, seconds, 0, 0}; }
    static Animation easeInOut(double seconds) { return {Curve::easeInOut, seconds, 0, 0}; }
    static Animation spring(double response, double damping);

    int durationMs() const;
    // The animated fraction of the change at `seconds` after the start: 0 at the start, 1 at the end
    // (a spring may overshoot on the way).
    double value(double seconds) const;

    bool operator==(const Animation&) const = default;
};

// Where completions wait for their animation's duration: the event loop's timers in the app, a clock
// that tests advance by hand.
class AnimationClock {
  public:
    virtual ~AnimationClock() = default;
    virtual void after(int milliseconds, QObject* context, std::function<void()> action) = 0;

    static AnimationClock& current();
    // Replaces the clock until `install(nullptr)` puts the timers back.
    static void install(AnimationClock* clock);
};

// A clock that moves only when told: what tests use to reach an animation's end without waiting.
class ManualAnimationClock : public AnimationClock {
  public:
    void after(int milliseconds, QObject* context, std::function<void()> action) override;
    // Moves time on and runs, in time order, every action that falls due.
    void advance(int milliseconds);
    int pending() const;

  private:
    struct Entry {
        long long due;
        long long sequence;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> action;
    };
    std::vector<Entry> entries_;
    long long now_ = 0;
    long long sequence_ = 0;
};

// Model changes made inside an animation. `changes` runs at once; views that follow the model read
// `currentAnimation()` while they are notified and animate towards the new values. `completion` runs
// when the change is logically complete: after the animation's duration, or at once when there is no
// animation or Reduce Motion is on. A change that is superseded still completes. `completion` is
// dropped if `context` is destroyed first.
void withAnimation(std::optional<Animation> animation, const std::function<void()>& changes,
                   QObject* context = nullptr, std::function<void()> completion = {});

// The animation of the change being made now, or none outside `withAnimation` (and under Reduce
// Motion).
std::optional<Animation> currentAnimation();

// Model changes made with every animation turned off, the views' own transitions included: a screen
// pushed inside it appears at once.
void withoutAnimation(const std::function<void()>& changes);
bool animationsDisabled();

} // namespace orvi
