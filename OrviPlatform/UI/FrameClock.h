#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace orvi {

// A running display link: it calls its tick until it is invalidated or dropped.
class FrameLink {
  public:
    virtual ~FrameLink() = default;
    virtual void invalidate() = 0;
};

// Frames for animations that draw every frame: at 30 a second, never fewer than 15, each stamped
// with the time in seconds of a steady clock. Tests step a manual clock instead. Main thread.
class FrameClock {
  public:
    using Tick = std::function<void(double timestamp)>;

    virtual ~FrameClock() = default;
    // Starts a link that calls `tick` on every frame while `context` lives.
    virtual std::unique_ptr<FrameLink> link(QObject* context, Tick tick) = 0;

    // Qt's precise timers on the steady clock; one instance for the process.
    static FrameClock& system();
};

// A clock that moves only when the test says.
class ManualFrameClock : public FrameClock {
  public:
    std::unique_ptr<FrameLink> link(QObject* context, Tick tick) override;
    // Moves the time on by `seconds` and delivers one frame to every live link.
    void advance(double seconds);
    double now() const { return now_; }
    // The links still running.
    int running() const;

  private:
    struct Link;
    class Handle;
    double now_ = 0;
    std::vector<std::weak_ptr<Link>> links_;
};

} // namespace orvi
