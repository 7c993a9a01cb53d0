#pragma once

#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace orvi {

// The monotonic clock the drawing screen's waits run on: the send's answer wait, the swipe flag's
// reset and the hold-to-clear ticks. Tests give one that they step by hand. Main thread.
class ScreenClock {
  public:
    using Instant = std::chrono::steady_clock::time_point;

    virtual ~ScreenClock() = default;
    virtual Instant now() const = 0;
    // Waits `duration`, or less once `token` is cancelled.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration, CancellationToken token) = 0;

    // The steady clock and Qt's precise timers.
    static std::shared_ptr<ScreenClock> system();
};

} // namespace orvi
