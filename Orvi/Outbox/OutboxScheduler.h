#pragma once

#include "Orvi/Outbox/OutboxScheduling.h"
#include "Orvi/Outbox/SendOutcome.h"
#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace orvi {

// Decides when the outbox drains: requests become one drain loop that coalesces the requests made
// meanwhile, backs off 30 s doubling to an hour after a drain that asks for a retry, stops while
// the device is offline or nobody is enrolled, and can be suspended for a sign-out. The network's
// return ends a back-off at once. Main thread.
class OutboxScheduler : public OutboxScheduling {
  public:
    using Drain = std::function<QCoro::Task<SendOutcome>()>;
    // Waits out a back-off on a monotonic clock, ending early once the token is cancelled.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;
    using IsEnrolled = std::function<bool()>;

    static constexpr std::chrono::seconds firstDelay{30};
    static constexpr std::chrono::seconds longestDelay{3600};

    // The sleep defaults to Qt's monotonic timers.
    OutboxScheduler(Drain drain, IsEnrolled isEnrolled, Sleep sleep = {});

    void requestDrain() override;
    // Ends a suspension and asks for a drain.
    void resume();
    // Stops asking and waits until no drain runs; the back-off starts again from its first delay.
    QCoro::Task<void> suspend();
    // The network watch's report: a return of the network ends a back-off or starts a drain.
    void networkChanged(bool online);

    bool isRunning() const { return !drains_.isIdle(); }
    bool isWaiting() const { return waiting_.has_value(); }

    // The wait after `failures` drains in a row that asked for a retry.
    static std::chrono::seconds delay(int failures);

  private:
    QCoro::Task<void> runDrains();
    bool mayDrain() const;

    Drain drain_;
    IsEnrolled isEnrolled_;
    Sleep sleep_;
    // The back-off under way.
    std::optional<CancellationToken> waiting_;
    bool again_ = false;
    bool suspended_ = false;
    bool online_ = true;
    int failures_ = 0;
    // The one drain loop.
    TaskScope drains_;
};

} // namespace orvi
