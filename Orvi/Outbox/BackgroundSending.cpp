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
            watching_ = CancellationToken();
            watchDrain(weak, *watching_);
        }
    }
    requestIfQueued(weak);
}

void BackgroundSending::appDidBecomeActive() {
    endLentTime();
}

BackgroundSending::~BackgroundSending() {
    stopWatching();
}

void BackgroundSending::endLentTime() {
    stopWatching();
    if (auto id = std::exchange(lent_, std::nullopt)) {
        opportunities_.endBackgroundTime(*id);
    }
}

void BackgroundSending::stopWatching() {
    if (watching_) {
        std::exchange(watching_, std::nullopt)->cancel();
    }
}

QCoro::Task<void> BackgroundSending::watchDrain(std::weak_ptr<BackgroundSending> weak,
                                                CancellationToken watching) {
    while (!watching.isCancelled()) {
        auto self = weak.lock();
        if (!self || !self->lent_ || !self->drainIsSending()) {
            break;
        }
        self.reset();
        auto token = watching;
        co_await cancellableSleep(pollInterval, std::move(token));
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
