#pragma once

#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>

#include <chrono>

namespace orvi {

// Waits `duration` on the boot clock, which also counts while the machine sleeps, or less when the
// token is cancelled meanwhile (at once when it already is). Falls back to Qt's monotonic timers
// where the boot clock cannot be armed. Main thread, or any thread with an event loop.
QCoro::Task<void> bootClockSleep(std::chrono::milliseconds duration, CancellationToken token);

} // namespace orvi
