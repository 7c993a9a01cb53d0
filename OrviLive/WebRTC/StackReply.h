#pragma once

#include "OrviCore/Concurrency/Task.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace orvi {

// Inside a task: `co_await StackReply<T>(start)` hands `start` a slot that a stack thread settles once
// with the reply; the task resumes on its own job's executor. Later settlements are ignored.
template <class T> class StackReply {
  public:
    class Slot {
      public:
        void settle(T value) {
            std::shared_ptr<Job> job;
            std::coroutine_handle<> handle;
            {
                const std::lock_guard guard(lock_);
                if (value_) {
                    return;
                }
                value_.emplace(std::move(value));
                job = std::move(job_);
                handle = handle_;
            }
            if (job) {
                job->resume(handle);
            }
        }

      private:
        friend class StackReply;
        std::mutex lock_;
        std::optional<T> value_;
        std::shared_ptr<Job> job_;
        std::coroutine_handle<> handle_;
    };

    explicit StackReply(std::function<void(std::shared_ptr<Slot>)> start) : start_(std::move(start)) {}

    bool await_ready() const noexcept { return false; }
    template <class Promise> void await_suspend(std::coroutine_handle<Promise> self) {
        {
            const std::lock_guard guard(slot_->lock_);
            slot_->job_ = self.promise().job;
            slot_->handle_ = self;
        }
        // The reply may resume the task on another thread before `start` returns: nothing of this
        // awaiter is touched after it.
        auto start = std::move(start_);
        start(slot_);
    }
    T await_resume() { return std::move(*slot_->value_); }

  private:
    std::function<void(std::shared_ptr<Slot>)> start_;
    std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

} // namespace orvi
