#include "OrviCore/Concurrency/BootClockTimers.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

namespace orvi {

namespace {

int checked(int result, const char* what) {
    if (result < 0) {
        throw std::system_error(errno, std::generic_category(), what);
    }
    return result;
}

} // namespace

BootClockTimers::BootClockTimers()
    : timerFd_(checked(timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK), "timerfd_create")),
      wakeFd_(checked(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd")), worker_([this] { run(); }) {}

BootClockTimers::~BootClockTimers() {
    {
        const std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wakeWorker();
    worker_.join();
    close(timerFd_);
    close(wakeFd_);
}

int64_t BootClockTimers::nowMillis() {
    timespec time{};
    clock_gettime(CLOCK_BOOTTIME, &time);
    return int64_t{time.tv_sec} * 1000 + time.tv_nsec / 1'000'000;
}

uint64_t BootClockTimers::start(int64_t millis, std::function<void()> fire) {
    const int64_t deadline = nowMillis() + std::max<int64_t>(0, millis);
    {
        const std::lock_guard guard(mutex_);
        const uint64_t id = ++next_;
        due_.emplace(std::pair{deadline, id}, std::move(fire));
        deadlines_.emplace(id, deadline);
        wakeWorker();
        return id;
    }
}

void BootClockTimers::cancel(uint64_t timer) {
    const std::lock_guard guard(mutex_);
    if (const auto found = deadlines_.find(timer); found != deadlines_.end()) {
        due_.erase({found->second, timer});
        deadlines_.erase(found);
    }
}

void BootClockTimers::wakeWorker() {
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wakeFd_, &one, sizeof one);
}

void BootClockTimers::run() {
    for (;;) {
        std::vector<std::function<void()>> firing;
        {
            const std::lock_guard guard(mutex_);
            if (stopping_) {
                return;
            }
            const int64_t now = nowMillis();
            while (!due_.empty() && due_.begin()->first.first <= now) {
                auto entry = due_.extract(due_.begin());
                deadlines_.erase(entry.key().second);
                firing.push_back(std::move(entry.mapped()));
            }
            // Armed on the earliest deadline left, or disarmed when none is.
            itimerspec when{};
            if (!due_.empty()) {
                const int64_t deadline = due_.begin()->first.first;
                when.it_value.tv_sec = deadline / 1000;
                when.it_value.tv_nsec = (deadline % 1000) * 1'000'000;
            }
            timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &when, nullptr);
        }
        for (auto& fire : firing) {
            fire();
        }
        if (!firing.empty()) {
            continue;
        }
        pollfd watched[2] = {{timerFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        poll(watched, 2, -1);
        uint64_t count = 0;
        [[maybe_unused]] auto read1 = read(timerFd_, &count, sizeof count);
        [[maybe_unused]] auto read2 = read(wakeFd_, &count, sizeof count);
    }
}

} // namespace orvi
