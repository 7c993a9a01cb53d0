#include "Orvi/Outbox/OutboxScheduler.h"

#include "Orvi/Concurrency/CancellableSleep.h"

#include <algorithm>

namespace orvi {

OutboxScheduler::OutboxScheduler(Drain drain, IsEnrolled isEnrolled, Sleep sleep)
    : drain_(std::move(drain)), isEnrolled_(std::move(isEnrolled)),
      sleep_(sleep ? std::move(sleep) : Sleep(cancellableSleep)) {}

std::chrono::seconds OutboxScheduler::delay(int failures) {
    auto delay = firstDelay;
    for (int i = 0; i < failures && delay < longestDelay; ++i) {
        delay *= 2;
    }
    return std::min(delay, longestDelay);
}

bool OutboxScheduler::mayDrain() const {
    return online_ && !suspended_ && isEnrolled_();
}

void OutboxScheduler::requestDrain() {
    if (suspended_ || !isEnrolled_()) {
        return;
    }
    if (isRunning()) {
        again_ = true;
        return;
    }
    // Offline, the request is dropped: the network's return asks again.
    if (online_) {
        drains_.start(runDrains());
    }
}

void OutboxScheduler::resume() {
    suspended_ = false;
    requestDrain();
}

QCoro::Task<void> OutboxScheduler::suspend() {
    again_ = false;
    suspended_ = true;
    if (waiting_) {
        waiting_->cancel();
    }
    co_await drains_.idle();
    failures_ = 0;
}

void OutboxScheduler::networkChanged(bool online) {
    online_ = online;
    if (!online) {
        return;
    }
    if (waiting_) {
        waiting_->cancel();
    } else {
        requestDrain();
    }
}

QCoro::Task<void> OutboxScheduler::runDrains() {
    again_ = false;
    while (mayDrain() && !drains_.token().isCancelled()) {
        const auto outcome = co_await drain_();
        if (outcome == SendOutcome::retry) {
            const auto wait = delay(failures_);
            ++failures_;
            // Ended early by the network's return, a suspension, or this going.
            const CancellationToken waiting;
            const auto going = drains_.token().onCancel([waiting] { waiting.cancel(); });
            waiting_ = waiting;
            co_await sleep_(wait, waiting);
            waiting_.reset();
            again_ = false;
            continue;
        }
        failures_ = 0;
        if (!again_) {
            break;
        }
        again_ = false;
    }
}

} // namespace orvi
