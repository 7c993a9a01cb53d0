#pragma once

#include <chrono>
#include <ctime>

namespace orvi {

// The monotonic clock that keeps counting while the machine sleeps (CLOCK_BOOTTIME), for waits and
// instants that must not stop in a suspend as std::chrono::steady_clock does.
struct ContinuousClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ContinuousClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept {
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
    }
};

} // namespace orvi
