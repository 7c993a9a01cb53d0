#pragma once

#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>

namespace orvi::testing {

// Sleeps on a clock the test moves by hand; a cancelled sleep wakes from the event loop, as the app's
// sleeps do, or at the next move.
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
        CancellationRegistration woken{};
        bool await_ready() const { return token.isCancelled(); }
        void await_suspend(std::coroutine_handle<> handle) {
            sleeper->sleeping_.emplace(until, Sleeper{token, handle});
            woken = token.onCancel([context = &sleeper->context_, sleeper = sleeper] {
                QMetaObject::invokeMethod(
                    context, [sleeper] { sleeper->advance(std::chrono::milliseconds(0)); },
                    Qt::QueuedConnection);
            });
        }
        void await_resume() const {}
    };

    QCoro::Task<void> wait(std::chrono::milliseconds duration, CancellationToken token) {
        // Named: g++ 12 destroys a temporary awaited in a coroutine twice.
        Wait waiting{this, now_ + duration, std::move(token)};
        co_await std::move(waiting);
    }

    std::chrono::milliseconds now_{0};
    std::multimap<std::chrono::milliseconds, Sleeper> sleeping_;
    // Goes with this, and the wakes posted to it with it.
    QObject context_;
};

} // namespace orvi::testing
