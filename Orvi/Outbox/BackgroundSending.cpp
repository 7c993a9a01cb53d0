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
    const std::weak_ptr<BackgroundSending> weak = weak_from_this();
    if (drainIsSending() && !lent_) {
        lent_ = opportunities_.beginBackgroundTime([weak] {
            if (auto self = weak.lock()) {
                self->endLentTime();
            }
        });
        if (lent_) {
            watchDrain(weak);
        }
    }
    requestIfQueued(weak);
}

void BackgroundSending::appDidBecomeActive() {
    endLentTime();
}

void BackgroundSending::endLentTime() {
    if (auto id = std::exchange(lent_, std::nullopt)) {
        opportunities_.endBackgroundTime(*id);
    }
}

QCoro::Task<void> BackgroundSending::watchDrain(std::weak_ptr<BackgroundSending> weak) {
    while (true) {
        auto self = weak.lock();
        if (!self || !self->lent_ || !self->drainIsSending()) {
            break;
        }
        self.reset();
        CancellationToken never;
        co_await cancellableSleep(pollInterval, std::move(never));
    }
    if (auto self = weak.lock()) {
        self->endLentTime();
    }
}

QCoro::Task<void> BackgroundSending::requestIfQueued(std::weak_ptr<BackgroundSending> weak) {
    auto self = weak.lock();
    if (!self) {
        co_return;
    }
    auto queued = self->queued_;
    self.reset();
    const bool any = co_await queued();
    if (auto again = weak.lock(); again && any) {
        again->opportunities_.requestProcessingTime();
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
