#pragma once

#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/FrameClock.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace orvi {

// A number a view shows that follows a value of its model: set inside `withAnimation`, it moves
// there frame by frame along that animation, from wherever it stands; set outside one, or with
// animations turned off, it jumps. `changed` runs after every step. Main thread.
class AnimatedValue {
  public:
    AnimatedValue(double value, QObject* context, std::function<void()> changed,
                  FrameClock& clock = FrameClock::system());

    void set(double target);
    double value() const { return value_; }
    double target() const { return target_; }
    bool moving() const { return moving_; }

  private:
    void step(double timestamp);
    void stop();

    QObject* context_;
    std::function<void()> changed_;
    FrameClock& clock_;
    double value_;
    double target_;
    double from_ = 0;
    Animation animation_;
    std::optional<double> startedAt_;
    bool moving_ = false;
    // Stopped, not dropped, when the value lands: it lands inside the link's own frame.
    std::unique_ptr<FrameLink> link_;
};

} // namespace orvi
