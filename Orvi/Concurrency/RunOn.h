#pragma once

#include "OrviCore/Concurrency/SerialExecutor.h"
#include "OrviPlatform/Concurrency/CompletionDelay.h"

#include <QCoroTask>
#include <QObject>
#include <QRunnable>
#include <QThreadPool>

#include <coroutine>
#include <optional>
#include <type_traits>

// GCC says so with a macro, clang with a feature.
#if defined(__SANITIZE_THREAD__)
#define ORVI_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVI_THREAD_SANITIZER 1
#endif
#endif
#if defined(ORVI_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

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

// Qt is not built for ThreadSanitizer, which therefore cannot see the locks of the thread pool's
// queue and of the event queue that carry the work there and its result back: each hand-off is
// declared to it, so that a race in the work or in the awaiting coroutine is still reported.
// Elsewhere these do nothing.
inline void handOff([[maybe_unused]] void* edge) {
#if defined(ORVI_THREAD_SANITIZER)
    __tsan_release(edge);
#endif
}
inline void takeOver([[maybe_unused]] void* edge) {
#if defined(ORVI_THREAD_SANITIZER)
    __tsan_acquire(edge);
#endif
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
            // Declared on the awaiting thread's own object, which that thread finds without
            // reading anything this thread wrote.
            handOff(target);
            completionDelay::post(target, [awaiting] {
                takeOver(&home());
                awaiting.resume();
            });
        });
    }
    Result<Work> await_resume() { return std::move(*result); }
};

template <class Work, class Start> Hop<Work, Start> hop(Work work, Start start) {
    return {std::move(work), std::move(start)};
}

// A job of the pool that takes over what its submitter wrote before the pool's worker reads any of
// it: the pool would otherwise read the job's captures in Qt's own code, before the job could.
template <class Job> class PooledJob final : public QRunnable {
  public:
    static void start(QThreadPool& pool, Job job) {
        auto* pooled = new PooledJob(std::move(job));
        handOff(pooled);
        pool.start(pooled);
    }
    void run() override {
        takeOver(this);
        job_();
    }

  private:
    explicit PooledJob(Job job) : job_(std::move(job)) {}
    Job job_;
};

} // namespace runOnDetail

// On the executor, after every job submitted before it.
template <class Work> QCoro::Task<runOnDetail::Result<Work>> runOn(SerialExecutor& executor, Work work) {
    co_return co_await runOnDetail::hop(std::move(work),
                                        [&executor](auto job) { executor.submit(std::move(job)); });
}

// On one of the pool's threads.
template <class Work> QCoro::Task<runOnDetail::Result<Work>> runOn(QThreadPool& pool, Work work) {
    co_return co_await runOnDetail::hop(std::move(work), [&pool](auto job) {
        runOnDetail::PooledJob<decltype(job)>::start(pool, std::move(job));
    });
}

} // namespace orvi
