#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QMetaObject>

#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

// From the core's tasks, which the live engine runs on its own executor, to the app's coroutines
// on the main thread.
namespace orvi {

// The main-thread scope that holds the calls a core task makes there, as that task names it from
// another thread. Made on the main thread; copies go anywhere, and only the main thread looks in.
class MainThreadScope {
  public:
    // None: no call is made.
    MainThreadScope() = default;
    explicit MainThreadScope(TaskScope& scope) : scope_(&scope), alive_(scope.alive()) {}

    // The scope while it stands and has not ended. Main thread.
    TaskScope* get() const { return alive_ && *alive_ ? scope_ : nullptr; }

  private:
    TaskScope* scope_ = nullptr;
    std::optional<TaskScope::Alive> alive_;
};

namespace bridge {

// A call on the main thread, given the token of the scope that holds it.
template <class T> using MainThreadCall = std::function<QCoro::Task<T>(const CancellationToken&)>;

template <class T> struct Outcome {
    std::optional<T> value;
    std::shared_ptr<std::atomic<bool>> abandoned = std::make_shared<std::atomic<bool>>(false);
};

template <class T>
QCoro::Task<void> callOnMainThread(MainThreadCall<T> call, CancellationToken token,
                                   std::shared_ptr<Outcome<T>> outcome, std::shared_ptr<Job> job,
                                   std::coroutine_handle<> awaiting) {
    outcome->value.emplace(co_await call(token));
    job->resume(awaiting, outcome->abandoned);
}

// Suspends a core task while `call` runs on the main thread, held in `scope`; a job cancelled
// meanwhile is never resumed, and the call's result is dropped. Once the scope has ended the call
// is not made, and the task goes on without a result.
template <class T> struct MainThreadHop {
    MainThreadScope scope;
    MainThreadCall<T> call;
    std::shared_ptr<Outcome<T>> outcome = std::make_shared<Outcome<T>>();

    MainThreadHop(MainThreadScope scope, MainThreadCall<T> call) : scope(scope), call(std::move(call)) {}
    MainThreadHop(const MainThreadHop&) = delete;
    MainThreadHop& operator=(const MainThreadHop&) = delete;
    ~MainThreadHop() { outcome->abandoned->store(true); }

    bool await_ready() const noexcept { return false; }
    template <class Promise> void await_suspend(std::coroutine_handle<Promise> self) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [scope = scope, call = std::move(call), outcome = outcome, job = self.promise().job,
             self]() mutable {
                TaskScope* tasks = scope.get();
                if (!tasks) {
                    job->resume(self, outcome->abandoned);
                    return;
                }
                tasks->start(callOnMainThread<T>(std::move(call), tasks->token(), std::move(outcome),
                                                 std::move(job), self));
            },
            Qt::QueuedConnection);
    }
    std::optional<T> await_resume() { return std::move(outcome->value); }
};

} // namespace bridge

// A core task that runs a main-thread coroutine, held in `scope`, and gives its result back on the
// awaiting job's executor; none when the scope had ended before the call could be made.
template <class T>
Task<std::optional<T>> onMainThread(MainThreadScope scope, bridge::MainThreadCall<T> call) {
    bridge::MainThreadHop<T> hop(scope, std::move(call));
    std::optional<T> value = co_await hop;
    co_return value;
}

} // namespace orvi
