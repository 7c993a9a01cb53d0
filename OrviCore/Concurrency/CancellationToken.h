#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace orvi {

// Long work polls `Cancelled` and gives up, leaving no trace, once it answers true.
using Cancelled = std::function<bool()>;

class CancellationRegistration;

// The owner of a background task cancels it when the task is replaced or released; copies share
// one flag, so the task can hold a copy while the owner keeps its own.
class CancellationToken {
  public:
    // Sets the flag and runs, on this thread, every handler still registered, each once.
    void cancel() const;
    bool isCancelled() const { return state_->flag.load(std::memory_order_relaxed); }
    Cancelled check() const {
        return [state = state_] { return state->flag.load(std::memory_order_relaxed); };
    }

    // Work that waits rather than polls (a network transfer) hands over a handler instead: it runs
    // when the token is cancelled, or at once when it already is. Dropping the registration removes it.
    [[nodiscard]] CancellationRegistration onCancel(std::function<void()> handler) const;

  private:
    friend class CancellationRegistration;
    struct State {
        std::atomic<bool> flag = false;
        std::mutex mutex;
        uint64_t nextHandler = 0;
        std::map<uint64_t, std::function<void()>> handlers;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class CancellationRegistration {
  public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept
        : state_(std::move(other.state_)), handler_(other.handler_) {}
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept {
        if (this != &other) {
            remove();
            state_ = std::move(other.state_);
            handler_ = other.handler_;
        }
        return *this;
    }
    ~CancellationRegistration() { remove(); }

  private:
    friend class CancellationToken;
    CancellationRegistration(std::shared_ptr<CancellationToken::State> state, uint64_t handler)
        : state_(std::move(state)), handler_(handler) {}
    void remove() {
        // The state may go with this last reference to it: the lock is released before it does.
        if (const auto state = std::move(state_)) {
            const std::lock_guard lock(state->mutex);
            state->handlers.erase(handler_);
        }
    }

    std::shared_ptr<CancellationToken::State> state_;
    uint64_t handler_ = 0;
};

inline void CancellationToken::cancel() const {
    std::map<uint64_t, std::function<void()>> handlers;
    {
        const std::lock_guard lock(state_->mutex);
        state_->flag.store(true, std::memory_order_relaxed);
        handlers.swap(state_->handlers);
    }
    for (auto& [id, handler] : handlers) {
        handler();
    }
}

inline CancellationRegistration CancellationToken::onCancel(std::function<void()> handler) const {
    {
        const std::lock_guard lock(state_->mutex);
        if (!state_->flag.load(std::memory_order_relaxed)) {
            const uint64_t id = state_->nextHandler++;
            state_->handlers.emplace(id, std::move(handler));
            return CancellationRegistration(state_, id);
        }
    }
    handler();
    return {};
}

inline const Cancelled neverCancelled = [] { return false; };

} // namespace orvi
