#pragma once

#include "OrviLive/LiveRuntime.h"

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace orvi {

// Wakes one waiting job, with or without a time-out. A ring while nobody waits is kept for the next
// wait; several such rings collapse into one. Safe from any thread; nothing resumes under the lock.
class Doorbell : public std::enable_shared_from_this<Doorbell> {
    struct WaitState {
        std::atomic<bool> abandoned = false;
        bool rung = false;
    };

  public:
    class Wait;

    static std::shared_ptr<Doorbell> make(LiveRuntime& runtime) {
        return std::shared_ptr<Doorbell>(new Doorbell(runtime));
    }

    void ring();
    // Inside a task: `co_await bell->wait(timeout)` is true when rung, false when the time-out passed
    // first. A later wait on the same doorbell ends an earlier one with false. A job cancelled while
    // it waits goes without waking.
    Wait wait(std::optional<int64_t> timeoutMillis);

  private:
    struct Waiter {
        uint64_t id = 0;
        std::shared_ptr<Job> job;
        std::coroutine_handle<> handle;
        std::shared_ptr<WaitState> state;
    };

    explicit Doorbell(LiveRuntime& runtime) : runtime_(runtime) {}
    void expire(uint64_t id);
    static void resolve(std::optional<Waiter> waiter, bool rung);

    LiveRuntime& runtime_;
    std::mutex lock_;
    bool rung_ = false;
    std::optional<Waiter> waiter_;
    uint64_t next_ = 0;
};

class Doorbell::Wait {
  public:
    Wait(std::shared_ptr<Doorbell> bell, std::optional<int64_t> timeoutMillis)
        : bell_(std::move(bell)), timeoutMillis_(timeoutMillis) {}
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;
    ~Wait();

    bool await_ready() const noexcept { return false; }
    template <class Promise> bool await_suspend(std::coroutine_handle<Promise> self) {
        return suspend(self.promise().job, self);
    }
    bool await_resume() const noexcept { return state_->rung; }

  private:
    bool suspend(std::shared_ptr<Job> job, std::coroutine_handle<> self);

    std::shared_ptr<Doorbell> bell_;
    std::optional<int64_t> timeoutMillis_;
    std::shared_ptr<WaitState> state_ = std::make_shared<WaitState>();
    uint64_t id_ = 0;
    LiveRuntime::TimerId timer_ = 0;
};

} // namespace orvi
