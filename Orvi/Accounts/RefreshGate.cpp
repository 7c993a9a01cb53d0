#include "Orvi/Accounts/RefreshGate.h"

namespace orvi {

QCoro::Task<TokenResult> RefreshGate::refresh(uint64_t generation, std::optional<std::string> rejected,
                                              ContinuousClock::time_point since, Refresh operation,
                                              CancellationToken cancellation) {
    if (last_ && last_->generation == generation && last_->completed > since && last_->token != rejected) {
        co_return TokenResult(last_->token); // a copy: the gate keeps it
    }
    if (underway_ && underway_->generation == generation) {
        const std::shared_ptr<PendingToken> joined = underway_->pending;
        TokenResult result = co_await joined->wait(std::move(cancellation));
        co_return result;
    }
    Underway started{generation, std::make_shared<PendingToken>()};
    underway_ = started;
    // Not tied to this caller: the callers that join wait for it even if this one goes away.
    refreshes_.start(run(started, std::move(operation)));
    TokenResult result = co_await started.pending->wait(std::move(cancellation));
    co_return result;
}

QCoro::Task<void> RefreshGate::run(Underway underway, Refresh operation) {
    TokenResult result = co_await operation(refreshes_.token());
    // A refresh of a newer generation may have started meanwhile; it owns the gate's fields then.
    if (underway_ && underway_->pending == underway.pending) {
        underway_.reset();
        if (result) {
            last_ = Last{underway.generation, ContinuousClock::now(), *result};
        }
    }
    underway.pending->settle(std::move(result));
}

} // namespace orvi
