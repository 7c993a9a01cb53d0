#pragma once

#include "Orvi/Concurrency/Latch.h"
#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>
#include <QTimer>

#include <chrono>

namespace orvi {

// Waits `duration` on Qt's monotonic timers, or less when the token is cancelled meanwhile (at once
// when it already is). Main thread, or any thread with an event loop.
inline QCoro::Task<void> cancellableSleep(std::chrono::milliseconds duration, CancellationToken token) {
    if (token.isCancelled()) {
        co_return;
    }
    Latch done;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &done, &Latch::open);
    // Queued, so that a cancel never resumes this wait inside the canceller's own call.
    const auto registration = token.onCancel([&done] {
        QMetaObject::invokeMethod(
            &done, [&done] { done.open(); }, Qt::QueuedConnection);
    });
    timer.start(duration);
    co_await done.wait();
}

} // namespace orvi
