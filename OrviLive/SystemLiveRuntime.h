#pragma once

#include "OrviCore/Concurrency/BootClockTimers.h"
#include "OrviLive/LiveRuntime.h"

#include <memory>

namespace orvi {

// The runtime of the app: the system's wall clock, one serial executor thread, timers on the boot
// clock (which keeps counting in suspend) and the secure random source.
class SystemLiveRuntime : public LiveRuntime {
  public:
    SystemLiveRuntime();

    int64_t now() override;
    int64_t monotonicMillis() override;
    const std::shared_ptr<Executor>& executor() override { return executor_; }
    TimerId startTimer(int64_t millis, std::function<void()> fire) override;
    void cancelTimer(TimerId timer) override;
    uint64_t randomWord() override;

  private:
    // Declared first, so that it goes last: no timer fires into a destroyed executor.
    std::shared_ptr<Executor> executor_;
    BootClockTimers timers_;
};

} // namespace orvi
