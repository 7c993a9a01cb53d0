#pragma once

#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>

namespace orvi::testing {

// Sleeps on a clock the test moves by hand; a cancelled sleep wakes at the next move.
class ManualSleeper {
  public:
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;

    Sleep sleep() {
        return [this](std::chrono::milliseconds duration, CancellationToken token) {
            return wait(duration, token);
        };
    }

    // Moves the clock, waking every sleeper that is due or cancelled, in the order they are due.
    void advance(std::chrono::milliseconds by) {
        now_ += by;
        while (true) {
            auto due = sleeping_.begin();
            for (auto at = sleeping_.begin(); at != sleeping_.end(); ++at) {
                if (at->second.token.isCancelled()) {
                    due = at;
                    break;
                }
            }
            if (due == sleeping_.end() || (due->first > now_ && !due->second.token.isCancelled())) {
                return;
            }
            const auto handle = due->second.handle;
            sleeping_.erase(due);
            handle.resume();
        }
    }
    size_t sleeping() const { return sleeping_.size(); }

  private:
    struct Sleeper {
        CancellationToken token;
        std::coroutine_handle<> handle;
    };
    struct Wait {
        ManualSleeper* sleeper;
        std::chrono::milliseconds until;
        CancellationToken token;
        bool await_ready() const { return token.isCancelled(); }
        void await_suspend(std::coroutine_handle<> handle) {
            sleeper->sleeping_.emplace(until, Sleeper{token, handle});
        }
        void await_resume() const {}
    };

    QCoro::Task<void> wait(std::chrono::milliseconds duration, CancellationToken token) {
        Wait waiting{this, now_ + duration, std::move(token)};
        co_await waiting;
    }

    std::chrono::milliseconds now_{0};
    std::multimap<std::chrono::milliseconds, Sleeper> sleeping_;
};

} // namespace orvi::testing
