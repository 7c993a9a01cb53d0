#pragma once

#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvi {

// One load that several coroutines await: it starts at once and runs to its end whoever still
// waits, held in its owner's scope, and each awaiting coroutine gets a copy of its value. Main thread.
template <class T> class SharedLoad {
  public:
    // `task` is the running load; `owner` holds it, so its waits end on the owner's token.
    static std::shared_ptr<SharedLoad> start(TaskScope& owner, QCoro::Task<T> task) {
        auto load = std::shared_ptr<SharedLoad>(new SharedLoad());
        owner.start(run(load, std::move(task)));
        return load;
    }

    bool isFinished() const { return value_.has_value(); }

    // The value, once the load has ended.
    QCoro::Task<T> value() {
        Awaiter awaiter{*this};
        co_await awaiter;
        // A copy for each waiter: QCoro moves from an lvalue given to co_return.
        co_return T(*value_);
    }

  private:
    struct Awaiter {
        SharedLoad& load;
        bool await_ready() const { return load.value_.has_value(); }
        void await_suspend(std::coroutine_handle<> awaiting) { load.waiters_.push_back(awaiting); }
        void await_resume() const {}
    };

    SharedLoad() = default;

    static QCoro::Task<> run(std::shared_ptr<SharedLoad> load, QCoro::Task<T> task) {
        T value = co_await std::move(task);
        load->value_.emplace(std::move(value));
        for (auto waiter : std::exchange(load->waiters_, {})) {
            waiter.resume();
        }
    }

    std::optional<T> value_;
    std::vector<std::coroutine_handle<>> waiters_;
};

} // namespace orvi
