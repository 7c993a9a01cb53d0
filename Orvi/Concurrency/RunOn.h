#pragma once

#include "OrviCore/Concurrency/SerialExecutor.h"

#include <QCoroTask>
#include <QObject>
#include <QThreadPool>

#include <coroutine>
#include <optional>
#include <type_traits>

// Awaiting work that runs on another thread: the awaiting coroutine suspends, the work runs there,
// and the coroutine resumes with the work's result on the thread it was on, through that thread's
// event loop, so the caller's thread is never blocked.
namespace orvi {

namespace runOnDetail {

template <class Work> using Result = std::invoke_result_t<Work&>;

// An object of each thread that awaits work, to which the work posts the resumption.
inline QObject& home() {
    thread_local QObject object;
    return object;
}

// Hands the work to `start` once the coroutine has suspended; the work's last act is to post the
// resumption to the awaiting thread's own object.
template <class Work, class Start> struct Hop {
    Work work;
    Start start;
    std::optional<Result<Work>> result{};

    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        start([this, target = &home(), awaiting] {
            result.emplace(work());
            QMetaObject::invokeMethod(
                target, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
        });
    }
    Result<Work> await_resume() { return std::move(*result); }
};

template <class Work, class Start> Hop<Work, Start> hop(Work work, Start start) {
    return {std::move(work), std::move(start)};
}

} // namespace runOnDetail

// On the executor, after every job submitted before it.
template <class Work> QCoro::Task<runOnDetail::Result<Work>> runOn(SerialExecutor& executor, Work work) {
    co_return co_await runOnDetail::hop(std::move(work),
                                        [&executor](auto job) { executor.submit(std::move(job)); });
}

// On one of the pool's threads.
template <class Work> QCoro::Task<runOnDetail::Result<Work>> runOn(QThreadPool& pool, Work work) {
    co_return co_await runOnDetail::hop(std::move(work), [&pool](auto job) { pool.start(std::move(job)); });
}

} // namespace orvi
