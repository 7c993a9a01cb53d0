#pragma once

#include "OrviLive/LiveRuntime.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// One engine's view of a shared runtime that can be stopped as a whole process is stopped: while
// paused, nothing of the engine runs. Timers still come due and signals, frames and room events
// still arrive, but what they wake waits; on resuming it all runs, late, in the order it came.
class PausableRuntime : public orvi::LiveRuntime {
  public:
    explicit PausableRuntime(std::shared_ptr<orvi::LiveRuntime> shared);

    int64_t now() override { return shared_->now(); }
    int64_t monotonicMillis() override { return shared_->monotonicMillis(); }
    const std::shared_ptr<orvi::Executor>& executor() override { return executor_; }
    TimerId startTimer(int64_t millis, std::function<void()> fire) override {
        return shared_->startTimer(millis, std::move(fire));
    }
    void cancelTimer(TimerId timer) override { shared_->cancelTimer(timer); }
    uint64_t randomWord() override { return shared_->randomWord(); }

    void pause();
    void resume();

  private:
    class HoldingExecutor : public orvi::Executor {
      public:
        explicit HoldingExecutor(std::shared_ptr<orvi::Executor> target) : target_(std::move(target)) {}
        void post(Work work) override;
        void hold();
        void release();

      private:
        std::shared_ptr<orvi::Executor> target_;
        std::mutex lock_;
        bool holding_ = false;
        std::deque<Work> held_;
    };

    std::shared_ptr<orvi::LiveRuntime> shared_;
    std::shared_ptr<orvi::Executor> executor_;
    HoldingExecutor& holding_;
};
