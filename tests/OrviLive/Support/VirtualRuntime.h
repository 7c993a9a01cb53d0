#pragma once

#include "OrviLive/LiveRuntime.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

// The engine's runtime in virtual time, driven by the test on its own thread: nothing runs until the
// test drains the executor or advances the clock.
class VirtualRuntime : public orvi::LiveRuntime {
  public:
    explicit VirtualRuntime(int64_t wallClockStart = 1'700'000'000'000);

    int64_t now() override { return wallOffset_ + monotonic_; }
    int64_t monotonicMillis() override { return monotonic_; }
    const std::shared_ptr<orvi::Executor>& executor() override { return executor_; }
    TimerId startTimer(int64_t millis, std::function<void()> fire) override;
    void cancelTimer(TimerId timer) override;
    uint64_t randomWord() override;

    // Runs everything posted, including what that posts in turn.
    void drain();
    // Moves the monotonic clock on by `millis`, firing due timers in deadline order (those with one
    // deadline in the order they were started) and draining the executor after each.
    void advance(int64_t millis);
    // Sets the wall clock apart from the monotonic one, also backwards.
    void setWallClock(int64_t millis) { wallOffset_ = millis - monotonic_; }
    size_t pendingTimers() const { return timers_.size(); }

  private:
    class QueueExecutor : public orvi::Executor {
      public:
        void post(Work work) override;
        Work take();

      private:
        std::mutex lock_;
        std::deque<Work> queue_;
    };

    std::shared_ptr<orvi::Executor> executor_;
    QueueExecutor& queue_;
    int64_t monotonic_ = 0;
    int64_t wallOffset_;
    uint64_t seed_ = 0x5eed;
    TimerId next_ = 0;
    std::map<std::pair<int64_t, TimerId>, std::function<void()>> timers_;
    std::map<TimerId, int64_t> deadlines_;
};
