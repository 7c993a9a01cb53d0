#include "OrviLive/Doorbell.h"

namespace orvi {

void Doorbell::ring() {
    std::optional<Waiter> taken;
    {
        const std::lock_guard guard(lock_);
        if (waiter_) {
            taken = std::exchange(waiter_, std::nullopt);
        } else {
            rung_ = true;
        }
    }
    resolve(std::move(taken), true);
}

Doorbell::Wait Doorbell::wait(std::optional<int64_t> timeoutMillis) {
    return Wait(shared_from_this(), timeoutMillis);
}

void Doorbell::expire(uint64_t id) {
    std::optional<Waiter> taken;
    {
        const std::lock_guard guard(lock_);
        if (waiter_ && waiter_->id == id) {
            taken = std::exchange(waiter_, std::nullopt);
        }
    }
    resolve(std::move(taken), false);
}

void Doorbell::resolve(std::optional<Waiter> waiter, bool rung) {
    if (waiter) {
        waiter->state->rung = rung;
        waiter->job->resume(waiter->handle, std::shared_ptr<const std::atomic<bool>>(
                                                waiter->state, &waiter->state->abandoned));
    }
}

bool Doorbell::Wait::suspend(std::shared_ptr<Job> job, std::coroutine_handle<> self) {
    std::optional<Waiter> displaced;
    {
        const std::lock_guard guard(bell_->lock_);
        id_ = ++bell_->next_;
        if (bell_->rung_) {
            bell_->rung_ = false;
            state_->rung = true;
            return false;
        }
        displaced = std::exchange(bell_->waiter_, Waiter{id_, std::move(job), self, state_});
    }
    resolve(std::move(displaced), false);
    if (timeoutMillis_) {
        timer_ = bell_->runtime_.startTimer(*timeoutMillis_, [weak = bell_->weak_from_this(), id = id_] {
            if (const auto bell = weak.lock()) {
                bell->expire(id);
            }
        });
    }
    return true;
}

Doorbell::Wait::~Wait() {
    state_->abandoned = true;
    if (timer_ != 0) {
        bell_->runtime_.cancelTimer(timer_);
    }
    const std::lock_guard guard(bell_->lock_);
    if (bell_->waiter_ && bell_->waiter_->id == id_) {
        bell_->waiter_.reset();
    }
}

} // namespace orvi
