#include "tests/OrviLive/Support/VirtualRuntime.h"

#include <algorithm>

VirtualRuntime::VirtualRuntime(int64_t wallClockStart)
    : executor_(std::make_shared<QueueExecutor>()), queue_(static_cast<QueueExecutor&>(*executor_)),
      wallOffset_(wallClockStart) {}

orvi::LiveRuntime::TimerId VirtualRuntime::startTimer(int64_t millis, std::function<void()> fire) {
    const TimerId id = ++next_;
    const int64_t deadline = monotonic_ + std::max<int64_t>(0, millis);
    timers_.emplace(std::pair{deadline, id}, std::move(fire));
    deadlines_.emplace(id, deadline);
    return id;
}

void VirtualRuntime::cancelTimer(TimerId timer) {
    if (const auto found = deadlines_.find(timer); found != deadlines_.end()) {
        timers_.erase({found->second, timer});
        deadlines_.erase(found);
    }
}

uint64_t VirtualRuntime::randomWord() {
    // splitmix64: reproducible from run to run.
    uint64_t z = (seed_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

void VirtualRuntime::drain() {
    while (auto work = queue_.take()) {
        work();
    }
}

void VirtualRuntime::advance(int64_t millis) {
    const int64_t target = monotonic_ + std::max<int64_t>(0, millis);
    drain();
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        auto entry = timers_.extract(timers_.begin());
        deadlines_.erase(entry.key().second);
        monotonic_ = entry.key().first;
        entry.mapped()();
        drain();
    }
    monotonic_ = target;
    drain();
}

void VirtualRuntime::QueueExecutor::post(Work work) {
    const std::lock_guard guard(lock_);
    queue_.push_back(std::move(work));
}

orvi::Executor::Work VirtualRuntime::QueueExecutor::take() {
    const std::lock_guard guard(lock_);
    if (queue_.empty()) {
        return {};
    }
    auto work = std::move(queue_.front());
    queue_.pop_front();
    return work;
}
