#pragma once

#include "Orvi/Domain/CancellationError.h"
#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>

#include <chrono>
#include <expected>

namespace orvi {

// Waits `duration` on the clock that counts on while the machine sleeps; fails with a cancellation,
// at once, when the token is or becomes cancelled. Main thread, or any thread with an event loop.
QCoro::Task<std::expected<void, CancellationError>> sleepOnContinuousClock(std::chrono::milliseconds duration,
                                                                           CancellationToken token);

} // namespace orvi
