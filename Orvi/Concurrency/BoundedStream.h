#pragma once

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace orvi {

// A stream from producers on any thread to one consumer coroutine, keeping only the newest
// `capacity` values that the consumer has not taken yet. The consumer awaits `next()` and resumes
// on its own thread's event loop; the stream ends once its sink is finished or dropped. A stream
// whose consumer went refuses further values, so the producer can forget its sink.
template <class T> class BoundedStream {
    struct State;

  public:
    class Sink {
      public:
        // False, keeping nothing, once the consumer has gone or the stream has finished.
        bool yield(T value) const { return state_->yield(std::move(value)); }
        bool isOpen() const { return state_->isOpen(); }
        void finish() const { state_->finish(); }

      private:
        friend class BoundedStream;
        explicit Sink(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    static std::pair<BoundedStream, Sink> make(size_t capacity) {
        auto state = std::make_shared<State>(capacity);
        return {BoundedStream(state), Sink(state)};
    }

    BoundedStream(BoundedStream&&) noexcept = default;
    BoundedStream& operator=(BoundedStream&&) noexcept = default;
    BoundedStream(const BoundedStream&) = delete;
    BoundedStream& operator=(const BoundedStream&) = delete;
    ~BoundedStream() {
        if (state_) {
            state_->consumerGone();
        }
    }

    // The consumer stops early: a pending or later `next()` gives none, and the sink closes.
    void close() { state_->close(); }

    // The next value, or none once the stream has ended.
    QCoro::Task<std::optional<T>> next() {
        Next awaiter{state_};
        co_return co_await awaiter;
    }

  private:
    explicit BoundedStream(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // The thread's own object, through whose event loop a woken consumer resumes.
    static QObject& home() {
        thread_local QObject object;
        return object;
    }

    struct State {
        explicit State(size_t capacity) : capacity(capacity == 0 ? 1 : capacity) {}

        const size_t capacity;
        std::mutex lock;
        std::deque<T> values;
        bool finished = false;
        bool consumerLeft = false;
        std::coroutine_handle<> waiter;
        QObject* waiterHome = nullptr;

        bool yield(T value) {
            std::unique_lock guard(lock);
            if (finished || consumerLeft) {
                return false;
            }
            values.push_back(std::move(value));
            if (values.size() > capacity) {
                values.pop_front();
            }
            wake(guard);
            return true;
        }
        bool isOpen() {
            const std::lock_guard guard(lock);
            return !finished && !consumerLeft;
        }
        void finish() {
            std::unique_lock guard(lock);
            finished = true;
            wake(guard);
        }
        void close() {
            std::unique_lock guard(lock);
            consumerLeft = true;
            values.clear();
            wake(guard);
        }
        void consumerGone() {
            const std::lock_guard guard(lock);
            consumerLeft = true;
            values.clear();
            waiter = {};
        }
        void wake(std::unique_lock<std::mutex>& guard) {
            auto handle = std::exchange(waiter, {});
            auto* target = std::exchange(waiterHome, nullptr);
            guard.unlock();
            if (handle) {
                QMetaObject::invokeMethod(
                    target, [handle] { handle.resume(); }, Qt::QueuedConnection);
            }
        }
    };

    struct Next {
        std::shared_ptr<State> state;

        bool await_ready() {
            const std::lock_guard guard(state->lock);
            return !state->values.empty() || state->finished || state->consumerLeft;
        }
        bool await_suspend(std::coroutine_handle<> self) {
            const std::lock_guard guard(state->lock);
            if (!state->values.empty() || state->finished || state->consumerLeft) {
                return false;
            }
            state->waiter = self;
            state->waiterHome = &home();
            return true;
        }
        std::optional<T> await_resume() {
            const std::lock_guard guard(state->lock);
            if (state->values.empty()) {
                return std::nullopt;
            }
            auto value = std::move(state->values.front());
            state->values.pop_front();
            return value;
        }
    };

    std::shared_ptr<State> state_;
};

// What a change stream carries: only that something changed.
struct Change {
    friend bool operator==(Change, Change) = default;
};

} // namespace orvi
