#pragma once

#include "OrviCore/Concurrency/Task.h"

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

namespace bridge {

template <class T> struct Outcome {
    std::optional<T> value;
    std::shared_ptr<std::atomic<bool>> abandoned = std::make_shared<std::atomic<bool>>(false);
};

template <class T>
QCoro::Task<void> callOnMainThread(std::function<QCoro::Task<T>()> call, std::shared_ptr<Outcome<T>> outcome,
                                   std::shared_ptr<Job> job, std::coroutine_handle<> awaiting) {
    outcome->value.emplace(co_await call());
    job->resume(awaiting, outcome->abandoned);
}

// Suspends a core task while `call` runs on the main thread; a job cancelled meanwhile is never
// resumed, and the call's result is dropped.
template <class T> struct MainThreadHop {
    std::function<QCoro::Task<T>()> call;
    std::shared_ptr<Outcome<T>> outcome = std::make_shared<Outcome<T>>();

    MainThreadHop(std::function<QCoro::Task<T>()> call) : call(std::move(call)) {}
    MainThreadHop(const MainThreadHop&) = delete;
    MainThreadHop& operator=(const MainThreadHop&) = delete;
    ~MainThreadHop() { outcome->abandoned->store(true); }

    bool await_ready() const noexcept { return false; }
    template <class Promise> void await_suspend(std::coroutine_handle<Promise> self) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [call = std::move(call), outcome = outcome, job = self.promise().job, self]() mutable {
                callOnMainThread<T>(std::move(call), std::move(outcome), std::move(job), self);
            },
            Qt::QueuedConnection);
    }
    T await_resume() { return std::move(*outcome->value); }
};

} // namespace bridge

// A core task that runs a main-thread coroutine and gives its result back on the awaiting job's
// executor. Only a non-void T: every caller has a result to carry.
template <class T> Task<T> onMainThread(std::function<QCoro::Task<T>()> call) {
    bridge::MainThreadHop<T> hop(std::move(call));
    T value = co_await hop;
    co_return value;
}

} // namespace orvi
