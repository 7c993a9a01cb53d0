#include "OrviCore/Concurrency/SerialExecutor.h"

namespace orvi {

SerialExecutor::SerialExecutor() = default;

SerialExecutor::~SerialExecutor() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_one();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void SerialExecutor::submit(Work work) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(work));
        // The thread starts with the first job, so an executor that is never used costs none.
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { run(); });
        }
    }
    ready_.notify_one();
}

void SerialExecutor::drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

void SerialExecutor::run() {
    for (;;) {
        Work job;
        {
            std::unique_lock lock(mutex_);
            // The last job is gone by now, and what it held may have queued more.
            running_ = false;
            if (jobs_.empty()) {
                idle_.notify_all();
            }
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = true;
        }
        job();
    }
}

} // namespace orvi
