#pragma once

#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>

#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

namespace orvi {

// The handle of one piece of main-thread work started and left running: several coroutines may
// await its end, and its owner may ask it to stop, which the work checks where it can stop.
// Storing a new handle cancels nothing; owners cancel explicitly.
class TaskHandle {
  public:
    // Starts the work now; `makeTask` gets the handle so that the work can see a cancel.
    template <class MakeTask> static std::shared_ptr<TaskHandle> start(MakeTask makeTask) {
        auto handle = std::shared_ptr<TaskHandle>(new TaskHandle());
        auto task = makeTask(std::shared_ptr<const TaskHandle>(handle));
        run(handle, std::move(task));
        return handle;
    }

    void cancel() { token_.cancel(); }
    bool isCancelled() const { return token_.isCancelled(); }
    // For work off the main thread that polls for a cancel or hands over a handler.
    const CancellationToken& token() const { return token_; }
    bool isFinished() const { return finished_; }

    // Awaitable: resumes once the work has ended (at once when it has already).
    auto finished() {
        struct Awaiter {
            TaskHandle& handle;
            bool await_ready() const { return handle.finished_; }
            void await_suspend(std::coroutine_handle<> awaiting) { handle.waiters_.push_back(awaiting); }
            void await_resume() const {}
        };
        return Awaiter{*this};
    }

  private:
    TaskHandle() = default;

    static QCoro::Task<> run(std::shared_ptr<TaskHandle> handle, QCoro::Task<> task) {
        co_await std::move(task);
        handle->finished_ = true;
        for (auto waiter : std::exchange(handle->waiters_, {})) {
            waiter.resume();
        }
    }

    CancellationToken token_;
    bool finished_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
};

} // namespace orvi
