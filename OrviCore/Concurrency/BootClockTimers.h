#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace orvi {

// One-shot timers on the boot clock, which keeps counting while the machine is suspended, fired on
// a thread of their own. A fire function should only hand work on; it runs without the lock held.
class BootClockTimers {
  public:
    BootClockTimers();
    ~BootClockTimers();
    BootClockTimers(const BootClockTimers&) = delete;
    BootClockTimers& operator=(const BootClockTimers&) = delete;

    // Milliseconds on the boot clock.
    static int64_t nowMillis();

    // A timer that fires once `millis` have passed; never 0.
    uint64_t start(int64_t millis, std::function<void()> fire);
    // A timer that has fired or was cancelled is ignored.
    void cancel(uint64_t timer);

  private:
    void run();
    void wakeWorker();

    std::mutex mutex_;
    std::map<std::pair<int64_t, uint64_t>, std::function<void()>> due_; // (deadline, id)
    std::map<uint64_t, int64_t> deadlines_;
    uint64_t next_ = 0;
    bool stopping_ = false;
    int timerFd_ = -1;
    int wakeFd_ = -1;
    std::thread worker_;
};

} // namespace orvi
