#pragma once

#include "Orvi/Concurrency/Latch.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>
#include <QTimer>

#include <chrono>
#include <memory>

namespace orvi {

// Starts `task` in `scope` and waits until it has ended or `limit` has passed, whichever comes
// first; the task goes on in the scope either way. Main thread.
inline QCoro::Task<void> awaitAtMostInScope(TaskScope& scope, QCoro::Task<void> task,
                                            std::chrono::milliseconds limit) {
    auto done = std::make_shared<Latch>();
    QTimer::singleShot(limit, done.get(), [done] { done->open(); });
    scope.start([](QCoro::Task<void> running, std::shared_ptr<Latch> ended) -> QCoro::Task<void> {
        co_await std::move(running);
        ended->open();
    }(std::move(task), done));
    co_await done->wait();
}

} // namespace orvi
