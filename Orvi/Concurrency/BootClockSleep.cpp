#include "Orvi/Concurrency/BootClockSleep.h"

#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/Concurrency/Latch.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

namespace orvi {

namespace {

// The timer's descriptor, closed with it.
struct BootTimer {
    int fd = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    BootTimer() = default;
    BootTimer(const BootTimer&) = delete;
    BootTimer& operator=(const BootTimer&) = delete;
    ~BootTimer() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    bool arm(std::chrono::milliseconds duration) const {
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
        itimerspec value{};
        // A zero value would disarm it, so the shortest wait is one nanosecond.
        value.it_value.tv_sec = nanoseconds / 1'000'000'000;
        value.it_value.tv_nsec = std::max<long>(nanoseconds % 1'000'000'000, nanoseconds > 0 ? 0 : 1);
        return fd >= 0 && timerfd_settime(fd, 0, &value, nullptr) == 0;
    }
};

} // namespace

QCoro::Task<void> bootClockSleep(std::chrono::milliseconds duration, CancellationToken token) {
    if (token.isCancelled()) {
        co_return;
    }
    const BootTimer timer;
    if (!timer.arm(duration)) {
        co_await cancellableSleep(duration, std::move(token));
        co_return;
    }
    Latch done;
    QSocketNotifier notifier(timer.fd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &done, &Latch::open);
    // Queued, so that a cancel never resumes this wait inside the canceller's own call.
    const auto registration = token.onCancel([&done] {
        QMetaObject::invokeMethod(
            &done, [&done] { done.open(); }, Qt::QueuedConnection);
    });
    co_await done.wait();
}

} // namespace orvi
