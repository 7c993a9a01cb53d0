#pragma once

#include "OrviCore/Concurrency/Executor.h"
#include "OrviCore/Concurrency/Task.h"

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvi {

// Every time source and wait of the link engine, in one place so that tests can run the engine in
// virtual time: the wall clock, a monotonic clock that keeps counting while the device sleeps, its
// timers, the serial executor the engine's operations run on, and the random source of message ids.
class LiveRuntime {
  public:
    using TimerId = uint64_t; // never 0

    class Sleep;
    struct Turn;

    virtual ~LiveRuntime() = default;

    // Milliseconds since 1970; may jump, also backwards.
    virtual int64_t now() = 0;
    virtual int64_t monotonicMillis() = 0;
    virtual const std::shared_ptr<Executor>& executor() = 0;
    // Calls `fire` once `millis` have passed on the monotonic clock, on a thread of the runtime's
    // choosing; `fire` only hands work on. A cancelled timer never fires.
    virtual TimerId startTimer(int64_t millis, std::function<void()> fire) = 0;
    virtual void cancelTimer(TimerId timer) = 0;
    virtual uint64_t randomWord() = 0;

    // Inside a task: `co_await runtime.sleep(ms)` suspends for the larger of 0 and `millis`. A job
    // cancelled while it sleeps goes without waking.
    Sleep sleep(int64_t millis);
    // Inside a task: `co_await runtime.turn()` lets the work already posted to the executor run first.
    static Turn turn();
    // A random UUID (version 4) in lower case.
    std::string randomUuid();
    // A job of `task` on the executor; its owner holds the job, which cancelling ends.
    template <class T> [[nodiscard]] std::shared_ptr<Job> start(Task<T> task) {
        return Job::start(executor(), std::move(task));
    }
};

class LiveRuntime::Sleep {
  public:
    Sleep(LiveRuntime& runtime, int64_t millis) : runtime_(runtime), millis_(millis) {}
    Sleep(const Sleep&) = delete;
    Sleep& operator=(const Sleep&) = delete;
    ~Sleep() {
        if (abandoned_) {
            abandoned_->store(true);
            runtime_.cancelTimer(timer_);
        }
    }

    bool await_ready() const noexcept { return millis_ <= 0; }
    template <class Promise> void await_suspend(std::coroutine_handle<Promise> self) {
        abandoned_ = std::make_shared<std::atomic<bool>>(false);
        timer_ = runtime_.startTimer(millis_, [job = self.promise().job, self, abandoned = abandoned_] {
            job->resume(self, abandoned);
        });
    }
    void await_resume() const noexcept {}

  private:
    LiveRuntime& runtime_;
    int64_t millis_;
    std::shared_ptr<std::atomic<bool>> abandoned_;
    TimerId timer_ = 0;
};

struct LiveRuntime::Turn {
    bool await_ready() const noexcept { return false; }
    template <class Promise> void await_suspend(std::coroutine_handle<Promise> self) {
        self.promise().job->resume(self);
    }
    void await_resume() const noexcept {}
};

inline LiveRuntime::Turn LiveRuntime::turn() {
    return {};
}

inline LiveRuntime::Sleep LiveRuntime::sleep(int64_t millis) {
    return Sleep(*this, millis);
}

// Inside a task: whether the job it runs in was cancelled, checked after calls that may have ended
// the session meanwhile.
Task<bool> jobCancelled();

} // namespace orvi
