#pragma once

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Concurrency/TaskHandle.h"

#include <QCoroTask>
#include <QTimer>

#include <chrono>
#include <memory>

namespace orvi {

namespace awaitAtMostDetail {

inline QCoro::Task<void> openWhenFinished(std::shared_ptr<TaskHandle> task, std::shared_ptr<Latch> done) {
    co_await task->finished();
    done->open();
}

} // namespace awaitAtMostDetail

// Waits until the task has ended or the limit has passed, whichever comes first; the task itself
// goes on either way. Main thread.
inline QCoro::Task<void> awaitAtMost(std::shared_ptr<TaskHandle> task, std::chrono::milliseconds limit) {
    if (task->isFinished()) {
        co_return;
    }
    auto done = std::make_shared<Latch>();
    QTimer::singleShot(limit, done.get(), [done] { done->open(); });
    awaitAtMostDetail::openWhenFinished(task, done);
    co_await done->wait();
}

} // namespace orvi
