#pragma once

#include "OrviCore/Concurrency/BootClockTimers.h"
#include "OrviCore/Concurrency/SerialExecutor.h"
#include "OrviLive/LiveRuntime.h"

#include <memory>

namespace orvi {

// The runtime of the app: the system's wall clock, one serial executor thread, timers on the boot
// clock (which keeps counting in suspend) and the secure random source. Dropping it waits for the
// executor's work, the unwinding of cancelled jobs included, since that work still cancels timers.
// It is never dropped on its own executor.
class SystemLiveRuntime : public LiveRuntime {
  public:
    SystemLiveRuntime();
    ~SystemLiveRuntime() override;
    SystemLiveRuntime(const SystemLiveRuntime&) = delete;
    SystemLiveRuntime& operator=(const SystemLiveRuntime&) = delete;

    int64_t now() override;
    int64_t monotonicMillis() override;
    const std::shared_ptr<Executor>& executor() override { return executor_; }
    TimerId startTimer(int64_t millis, std::function<void()> fire) override;
    void cancelTimer(TimerId timer) override;
    uint64_t randomWord() override;

  private:
    // Declared first, so that it goes last: no timer fires into a destroyed executor.
    std::shared_ptr<SerialExecutor> serial_;
    std::shared_ptr<Executor> executor_;
    BootClockTimers timers_;
};

} // namespace orvi
