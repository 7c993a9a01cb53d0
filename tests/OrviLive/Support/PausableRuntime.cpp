#include "tests/OrviLive/Support/PausableRuntime.h"

#include <utility>

PausableRuntime::PausableRuntime(std::shared_ptr<orvi::LiveRuntime> shared)
    : shared_(std::move(shared)), executor_(std::make_shared<HoldingExecutor>(shared_->executor())),
      holding_(static_cast<HoldingExecutor&>(*executor_)) {}

void PausableRuntime::pause() {
    holding_.hold();
}

void PausableRuntime::resume() {
    holding_.release();
}

void PausableRuntime::HoldingExecutor::post(Work work) {
    {
        const std::lock_guard guard(lock_);
        if (holding_) {
            held_.push_back(std::move(work));
            return;
        }
    }
    target_->post(std::move(work));
}

void PausableRuntime::HoldingExecutor::hold() {
    const std::lock_guard guard(lock_);
    holding_ = true;
}

void PausableRuntime::HoldingExecutor::release() {
    // Under the lock, so that nothing posted meanwhile overtakes what was held.
    const std::lock_guard guard(lock_);
    holding_ = false;
    for (auto& work : std::exchange(held_, {})) {
        target_->post(std::move(work));
    }
}
