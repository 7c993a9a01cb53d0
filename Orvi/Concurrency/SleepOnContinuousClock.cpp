#include "Orvi/Concurrency/SleepOnContinuousClock.h"

#include "Orvi/Concurrency/BootClockSleep.h"

namespace orvi {

QCoro::Task<std::expected<void, CancellationError>> sleepOnContinuousClock(std::chrono::milliseconds duration,
                                                                           CancellationToken token) {
    co_await bootClockSleep(duration, token);
    if (token.isCancelled()) {
        co_return std::unexpected(CancellationError{});
    }
    co_return std::expected<void, CancellationError>{};
}

} // namespace orvi
