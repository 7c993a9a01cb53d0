#pragma once

#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>

#include <coroutine>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace orvi {

// The work an object has started and not yet seen end: the one owner of every task the app starts.
// The owner declares its scope after every member its tasks use, so that the scope goes first.
// Going cancels the scope's token, which the tasks hand to what they wait on, and then waits, running
// the event loop with user input held back, until every task in it has ended: no continuation of
// them, those posted to another thread or a later loop turn included, runs after the owner has gone.
// A task that must outlive a screen (a send, an upload) belongs to the scope of the service that
// outlives it. Main thread.
class TaskScope {
    struct State;

  public:
    // What a callback holds that may be called after its owner went (a Qt signal of another object,
    // a GStreamer callback posted to the main thread): true while the scope stands and is not ended.
    class Alive {
      public:
        explicit operator bool() const;

      private:
        friend class TaskScope;
        explicit Alive(std::weak_ptr<const State> state) : state_(std::move(state)) {}
        std::weak_ptr<const State> state_;
    };

    // A call that a caller awaits, made through a service whose callers may outlive what it uses:
    // while the call holds its scope, the scope's end waits for it as for a task of its own. None is
    // given once the scope has ended, and such a call does nothing.
    class Hold {
      public:
        Hold(Hold&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
        Hold& operator=(Hold&&) = delete;
        ~Hold();
        explicit operator bool() const { return state_ != nullptr; }

      private:
        friend class TaskScope;
        explicit Hold(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    TaskScope();
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;
    ~TaskScope();

    // Holds the task until it ends; its result is dropped. A task started once the scope has ended
    // is held all the same, and waited for when the scope goes.
    template <class T> void start(QCoro::Task<T> task) { hold(state_, std::move(task)); }

    // Held by a call for as long as it runs: `const auto held = tasks_.hold(); if (!held) co_return;`.
    Hold hold() {
        if (state_->ended) {
            return Hold(nullptr);
        }
        ++state_->running;
        return Hold(state_);
    }

    // Cancelled when the scope ends.
    const CancellationToken& token() const { return state_->token; }
    Alive alive() const { return Alive(state_); }
    bool isIdle() const { return state_->running == 0; }
    std::size_t runningCount() const { return state_->running; }

    // Cancels every task and waits for them as going does; for an owner whose destructor releases
    // what its tasks use before its members go, and for a test that checks what is left.
    void end();
    // Cancels every task and starts afresh: later tasks see a new token. The cancelled ones are still
    // held until they end. Once the scope has ended, its token stays cancelled.
    void cancelAll();

    // Resumes once no task of the scope runs (at once when none does).
    auto idle() {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const { return state->running == 0; }
            void await_suspend(std::coroutine_handle<> awaiting) { state->idleWaiters.push_back(awaiting); }
            void await_resume() const {}
        };
        return Awaiter{state_};
    }

  private:
    struct State {
        CancellationToken token;
        std::size_t running = 0;
        bool ended = false;
        std::vector<std::coroutine_handle<>> idleWaiters;
        // Set while the scope waits for its last tasks.
        class QEventLoop* draining = nullptr;
    };

    // The frame runs detached: it is the one place a task is let go of, and it keeps the scope's
    // count, which the scope waits on before it goes.
    template <class T> static QCoro::Task<> holding(std::shared_ptr<State> state, QCoro::Task<T> task) {
        const Counted counted{*state};
        (void)co_await std::move(task);
    }
    struct Counted {
        State& state;
        ~Counted() { taskEnded(state); }
    };
    template <class T> static void hold(const std::shared_ptr<State>& state, QCoro::Task<T> task) {
        if (task.isReady()) {
            return;
        }
        ++state->running;
        (void)holding(state, std::move(task));
    }
    static void taskEnded(State& state);
    void drain();

    std::shared_ptr<State> state_;
};

} // namespace orvi
