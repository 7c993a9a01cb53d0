#include "Orvi/Outbox/BackgroundSending.h"

#include "Orvi/Concurrency/CancellableSleep.h"

namespace orvi {

BackgroundSending::BackgroundSending(OutboxScheduler& scheduler, Queued queued,
                                     BackgroundOpportunities& opportunities)
    : scheduler_(scheduler), queued_(std::move(queued)), opportunities_(opportunities) {}

std::shared_ptr<BackgroundSending> BackgroundSending::make(OutboxScheduler& scheduler, Queued queued,
                                                           BackgroundOpportunities& opportunities) {
    return std::shared_ptr<BackgroundSending>(
        new BackgroundSending(scheduler, std::move(queued), opportunities));
}

void BackgroundSending::appDidEnterBackground() {
    if (drainIsSending() && !lent_) {
        // The platform may call back once this is gone.
        lent_ = opportunities_.beginBackgroundTime([this, alive = tasks_.alive()] {
            if (alive) {
                endLentTime();
            }
        });
        if (lent_) {
            watches_.start(watchDrain(watches_.token()));
        }
    }
    tasks_.start(requestIfQueued());
}

void BackgroundSending::appDidBecomeActive() {
    endLentTime();
}

void BackgroundSending::endLentTime() {
    watches_.cancelAll();
    if (auto id = std::exchange(lent_, std::nullopt)) {
        opportunities_.endBackgroundTime(*id);
    }
}

QCoro::Task<void> BackgroundSending::watchDrain(CancellationToken watching) {
    while (!watching.isCancelled() && lent_ && drainIsSending()) {
        auto token = watching;
        co_await cancellableSleep(pollInterval, std::move(token));
    }
    if (!watching.isCancelled()) {
        endLentTime();
    }
}

QCoro::Task<void> BackgroundSending::requestIfQueued() {
    const bool any = co_await queued_();
    if (any) {
        opportunities_.requestProcessingTime();
    }
}

QCoro::Task<bool> BackgroundSending::sendWhileInBackground(CancellationToken cancellation) {
    scheduler_.requestDrain();
    while (drainIsSending() && !cancellation.isCancelled()) {
        auto token = cancellation;
        co_await cancellableSleep(pollInterval, std::move(token));
    }
    const bool any = co_await queued_();
    co_return !any;
}

} // namespace orvi
