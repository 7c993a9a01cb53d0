#pragma once

#include "OrviCore/Concurrency/Task.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace orvi {

// A stream of values from producers on any thread to one consumer task, which awaits `next()` and is
// resumed on its own job's executor. It keeps every value or only the newest few, and ends when it is
// finished or its last continuation goes; values given before the end are still taken.
template <class T> class AsyncStream {
    struct State;

  public:
    // How many values wait for the consumer: all, or only the newest `newest`.
    struct Buffering {
        std::optional<size_t> newest;
        static Buffering all() { return {}; }
        static Buffering newestOnly(size_t count) { return {count}; }
    };

    // The producing side; copies share one stream, which finishes when the last copy goes.
    class Continuation {
      public:
        // False, keeping nothing, once the stream has finished or its consumer has gone.
        bool yield(T value) const { return token_->state->yield(std::move(value)); }
        // How many values wait for the consumer to take them.
        size_t waiting() const { return token_->state->waiting(); }
        void finish() const { token_->state->finish(); }
        // Runs `handler` once, on the consumer's thread, when the consumer drops the stream before
        // it has finished; at once when it already has. The producer stops its work there. The
        // handler must not hold a continuation of its own stream.
        void onTermination(std::function<void()> handler) const {
            token_->state->onTermination(std::move(handler));
        }

      private:
        friend class AsyncStream;
        struct Token {
            std::shared_ptr<State> state;
            ~Token() { state->finish(); }
        };
        explicit Continuation(std::shared_ptr<State> state)
            : token_(std::make_shared<Token>(std::move(state))) {}
        std::shared_ptr<Token> token_;
    };

    static std::pair<AsyncStream, Continuation> make(Buffering buffering = Buffering::all()) {
        auto state = std::make_shared<State>(buffering);
        return {AsyncStream(state), Continuation(state)};
    }

    AsyncStream(AsyncStream&&) noexcept = default;
    AsyncStream& operator=(AsyncStream&&) noexcept = default;
    ~AsyncStream() {
        if (state_) {
            state_->consumerGone();
        }
    }

    // Inside a task: `co_await stream.next()` gives the next value, or none once the stream has ended.
    auto next() { return Next{state_}; }

  private:
    explicit AsyncStream(std::shared_ptr<State> state) : state_(std::move(state)) {}

    struct Waiter {
        std::coroutine_handle<> handle;
        std::shared_ptr<Job> job;
        std::shared_ptr<std::atomic<bool>> abandoned;
    };

    struct State {
        explicit State(Buffering buffering) : buffering(buffering) {}

        Buffering buffering;
        std::mutex lock;
        std::deque<T> values;
        bool finished = false;
        bool consumerLeft = false;
        std::optional<Waiter> waiter;
        std::function<void()> terminated;

        bool yield(T value) {
            std::optional<Waiter> woken;
            {
                const std::lock_guard guard(lock);
                if (finished || consumerLeft) {
                    return false;
                }
                values.push_back(std::move(value));
                if (buffering.newest && values.size() > *buffering.newest) {
                    values.pop_front();
                }
                woken = std::exchange(waiter, std::nullopt);
            }
            wake(woken);
            return true;
        }

        size_t waiting() {
            const std::lock_guard guard(lock);
            return values.size();
        }

        void finish() {
            std::optional<Waiter> woken;
            {
                const std::lock_guard guard(lock);
                finished = true;
                woken = std::exchange(waiter, std::nullopt);
                terminated = nullptr;
            }
            wake(woken);
        }

        void consumerGone() {
            std::function<void()> handler;
            {
                const std::lock_guard guard(lock);
                consumerLeft = true;
                values.clear();
                if (!finished) {
                    handler = std::exchange(terminated, nullptr);
                }
            }
            if (handler) {
                handler();
            }
        }

        void onTermination(std::function<void()> handler) {
            {
                const std::lock_guard guard(lock);
                if (!consumerLeft) {
                    terminated = std::move(handler);
                    return;
                }
                if (finished) {
                    return;
                }
            }
            handler();
        }

        static void wake(const std::optional<Waiter>& woken) {
            if (woken) {
                woken->job->resume(woken->handle, woken->abandoned);
            }
        }
    };

    struct Next {
        std::shared_ptr<State> state;
        std::shared_ptr<std::atomic<bool>> abandoned;

        Next(std::shared_ptr<State> state) : state(std::move(state)) {}
        Next(const Next&) = delete;
        Next& operator=(const Next&) = delete;
        // Destroyed where it waits (its job cancelled): no later value may resume it.
        ~Next() {
            if (!abandoned) {
                return;
            }
            abandoned->store(true);
            const std::lock_guard guard(state->lock);
            if (state->waiter && state->waiter->abandoned == abandoned) {
                state->waiter.reset();
            }
        }

        bool await_ready() {
            const std::lock_guard guard(state->lock);
            return !state->values.empty() || state->finished;
        }
        template <class Promise> bool await_suspend(std::coroutine_handle<Promise> self) {
            const std::lock_guard guard(state->lock);
            if (!state->values.empty() || state->finished) {
                return false;
            }
            abandoned = std::make_shared<std::atomic<bool>>(false);
            state->waiter = Waiter{self, self.promise().job, abandoned};
            return true;
        }
        std::optional<T> await_resume() {
            const std::lock_guard guard(state->lock);
            if (state->values.empty()) {
                return std::nullopt;
            }
            T value = std::move(state->values.front());
            state->values.pop_front();
            return value;
        }
    };

    std::shared_ptr<State> state_;
};

} // namespace orvi
