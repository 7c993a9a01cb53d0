#pragma once

#include "OrviCore/Concurrency/Executor.h"

#include <condition_variable>
#include <deque>
#include <mutex>

// An executor whose work runs only when the test says so, on the test's own thread.
class ManualExecutor : public orvi::Executor {
  public:
    void post(Work work) override {
        {
            const std::lock_guard guard(lock_);
            queue_.push_back(std::move(work));
        }
        posted_.notify_all();
    }

    // Runs everything posted, including what that posts in turn; the number of items run.
    size_t runAll() {
        size_t count = 0;
        while (auto work = take(false)) {
            work();
            ++count;
        }
        return count;
    }

    // Waits for one item, however long another thread takes to post it, and runs it.
    void runNext() { take(true)(); }

  private:
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<Work> queue_;

    Work take(bool wait) {
        std::unique_lock guard(lock_);
        if (wait) {
            posted_.wait(guard, [&] { return !queue_.empty(); });
        }
        if (queue_.empty()) {
            return {};
        }
        auto work = std::move(queue_.front());
        queue_.pop_front();
        return work;
    }
};
