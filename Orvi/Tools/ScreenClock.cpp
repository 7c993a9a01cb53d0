#include "Orvi/Tools/ScreenClock.h"

#include "Orvi/Concurrency/CancellableSleep.h"

namespace orvi {

namespace {

class SystemScreenClock : public ScreenClock {
  public:
    Instant now() const override { return std::chrono::steady_clock::now(); }
    QCoro::Task<> sleep(std::chrono::milliseconds duration, CancellationToken token) override {
        return cancellableSleep(duration, std::move(token));
    }
};

} // namespace

std::shared_ptr<ScreenClock> ScreenClock::system() {
    static auto clock = std::make_shared<SystemScreenClock>();
    return clock;
}

} // namespace orvi
