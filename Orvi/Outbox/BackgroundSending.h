#pragma once

#include "Orvi/Outbox/BackgroundOpportunities.h"
#include "Orvi/Outbox/OutboxScheduler.h"
#include "Orvi/Services/AppLifecycleObserver.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvi {

// Finishes a send after the user left the app: entering the background during a drain borrows
// time until the drain loop stops or starts a back-off, and with rows pending it asks for a
// processing task, whose run drains the outbox. Main thread.
class BackgroundSending : public AppLifecycleObserver {
  public:
    // Whether the outbox holds any row in any state.
    using Queued = std::function<QCoro::Task<bool>()>;

    static constexpr std::chrono::milliseconds pollInterval{100};

    // The scheduler and the opportunities outlive it.
    static std::shared_ptr<BackgroundSending> make(OutboxScheduler& scheduler, Queued queued,
                                                   BackgroundOpportunities& opportunities);

    BackgroundSending(const BackgroundSending&) = delete;
    BackgroundSending& operator=(const BackgroundSending&) = delete;

    void appDidEnterBackground() override;
    void appDidBecomeActive() override;
    // The processing task's run: drains and answers whether no row is left. Cancelling the token
    // (the task expired) ends the wait, not the drain.
    QCoro::Task<bool> sendWhileInBackground(CancellationToken cancellation);

    bool isBorrowing() const { return lent_.has_value(); }

  private:
    BackgroundSending(OutboxScheduler& scheduler, Queued queued, BackgroundOpportunities& opportunities);

    bool drainIsSending() const { return scheduler_.isRunning() && !scheduler_.isWaiting(); }
    void endLentTime();
    QCoro::Task<void> watchDrain(CancellationToken watching);
    QCoro::Task<void> requestIfQueued();

    OutboxScheduler& scheduler_;
    Queued queued_;
    BackgroundOpportunities& opportunities_;
    std::optional<BackgroundOpportunities::TimeID> lent_;
    // The watch of a drain, which ends with the time it borrowed, or with this.
    TaskScope watches_;
    TaskScope tasks_;
};

} // namespace orvi
