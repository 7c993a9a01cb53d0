#pragma once

#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/FrameClock.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace orvi {

// An animation a view runs by itself, frame by frame: `step` gets the fraction of the animation
// (0 to 1 along its curve; a spring may overshoot) after waiting `delay` seconds from the first
// frame. A played animation ends with `step(1)` and then `finished`; a repeating one runs until the
// handle goes, and a reversing one goes back and forth (0 to 1 to 0 …). Under Reduce Motion, or
// with animations turned off, it ends at once. Dropping the handle stops it without finishing.
// Main thread.
class PlayedAnimation {
  public:
    enum class Repeat { once, forever, reversing };

    PlayedAnimation(Animation animation, double delay, Repeat repeat, QObject* context,
                    std::function<void(double fraction)> step, std::function<void()> finished,
                    FrameClock& clock);
    ~PlayedAnimation();
    PlayedAnimation(const PlayedAnimation&) = delete;
    PlayedAnimation& operator=(const PlayedAnimation&) = delete;

    bool running() const { return running_; }

  private:
    void tick(double timestamp);
    void end();

    Animation animation_;
    double delay_;
    Repeat repeat_;
    std::function<void(double)> step_;
    std::function<void()> finished_;
    std::optional<double> firstFrame_;
    std::unique_ptr<FrameLink> link_;
    bool running_ = false;
};

// Plays `animation` once; see PlayedAnimation.
std::unique_ptr<PlayedAnimation> playAnimation(const Animation& animation, double delay, QObject* context,
                                               std::function<void(double fraction)> step,
                                               std::function<void()> finished = {},
                                               FrameClock& clock = FrameClock::system());

// Plays `animation` again and again; see PlayedAnimation.
std::unique_ptr<PlayedAnimation> repeatAnimation(const Animation& animation, bool reversing, QObject* context,
                                                 std::function<void(double fraction)> step,
                                                 FrameClock& clock = FrameClock::system());

} // namespace orvi
