#include "OrviPlatform/UI/FrameClock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace orvi {

namespace {

class TimerLink : public FrameLink {
  public:
    TimerLink(QObject* context, FrameClock::Tick tick, const QElapsedTimer& clock) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1000 / 30);
        QObject::connect(&timer_, &QTimer::timeout, context, [tick = std::move(tick), &clock] {
            tick(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        });
        timer_.start();
    }
    void invalidate() override { timer_.stop(); }

  private:
    QTimer timer_;
};

class SystemFrameClock : public FrameClock {
  public:
    SystemFrameClock() { clock_.start(); } // QElapsedTimer reads the monotonic clock
    std::unique_ptr<FrameLink> link(QObject* context, Tick tick) override {
        return std::make_unique<TimerLink>(context, std::move(tick), clock_);
    }

  private:
    QElapsedTimer clock_;
};

} // namespace

FrameClock& FrameClock::system() {
    static SystemFrameClock clock;
    return clock;
}

struct ManualFrameClock::Link {
    QPointer<QObject> context;
    Tick tick;
    bool valid = true;
};

class ManualFrameClock::Handle : public FrameLink {
  public:
    explicit Handle(std::shared_ptr<Link> link) : link_(std::move(link)) {}
    void invalidate() override { link_->valid = false; }

  private:
    std::shared_ptr<Link> link_;
};

std::unique_ptr<FrameLink> ManualFrameClock::link(QObject* context, Tick tick) {
    auto link = std::make_shared<Link>(Link{context, std::move(tick)});
    links_.push_back(link);
    return std::make_unique<Handle>(std::move(link));
}

void ManualFrameClock::advance(double seconds) {
    now_ += seconds;
    // A tick may start or end links; only those live before the frame get it.
    const auto current = links_;
    for (const auto& weak : current) {
        if (auto link = weak.lock(); link && link->valid && link->context) {
            link->tick(now_);
        }
    }
    std::erase_if(links_, [](const auto& weak) { return weak.expired(); });
}

int ManualFrameClock::running() const {
    return static_cast<int>(std::ranges::count_if(links_, [](const auto& weak) {
        const auto link = weak.lock();
        return link && link->valid && link->context;
    }));
}

} // namespace orvi
