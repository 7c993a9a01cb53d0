#pragma once

#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <coroutine>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace orvi {

// What the handler of a window's result asks for next.
enum class WindowStep {
    next, // start the load of the next item, if any
    hold, // start nothing for this result
    stop, // start nothing more and hand over no further result
};

namespace loadWindowDetail {

template <class Result> struct Arrivals {
    std::deque<Result> ready;
    size_t running = 0;
    std::coroutine_handle<> waiter;
};

// Resumes once a result has arrived.
template <class Result> struct Arrival {
    Arrivals<Result>& arrivals;
    bool await_ready() const { return !arrivals.ready.empty(); }
    void await_suspend(std::coroutine_handle<> awaiting) { arrivals.waiter = awaiting; }
    void await_resume() const {}
};

// Runs one load by itself and hands its result over.
template <class Result>
QCoro::Task<> deliver(std::shared_ptr<Arrivals<Result>> into, QCoro::Task<Result> task) {
    Result result = co_await std::move(task);
    into->ready.push_back(std::move(result));
    --into->running;
    if (auto waiter = std::exchange(into->waiter, {})) {
        waiter.resume();
    }
}

} // namespace loadWindowDetail

// Loads `count` items, at most `width` at a time, starting them in the items' order: `load(i)`
// starts the load of item i, which runs on by itself; `handle` gets each result in the order they
// arrive. Returns once every load it started has ended, also after a stop. Main thread. Pass both
// as named values moved in, never as lambdas written in the call: g++ 12 destroys a lambda temporary
// inside co_await twice, and its captures with it.
template <class Result>
QCoro::Task<> loadWindow(size_t count, size_t width, std::function<QCoro::Task<Result>(size_t)> load,
                         std::function<QCoro::Task<WindowStep>(Result)> handle) {
    using namespace loadWindowDetail;
    // Shared with the loads, which deliver into them until their last result is in.
    auto arrivals = std::make_shared<Arrivals<Result>>();
    // The window's own: it returns only once they have ended.
    TaskScope loads;
    size_t next = 0;
    auto startNext = [&] {
        if (next < count) {
            ++arrivals->running;
            loads.start(deliver<Result>(arrivals, load(next++)));
        }
    };
    for (size_t i = 0; i < width && i < count; ++i) {
        startNext();
    }
    bool stopped = false;
    while (arrivals->running > 0 || !arrivals->ready.empty()) {
        if (arrivals->ready.empty()) {
            co_await Arrival<Result>{*arrivals};
        }
        Result result = std::move(arrivals->ready.front());
        arrivals->ready.pop_front();
        if (stopped) {
            continue;
        }
        const WindowStep step = co_await handle(std::move(result));
        if (step == WindowStep::stop) {
            stopped = true;
        } else if (step == WindowStep::next) {
            startNext();
        }
    }
    // The last load resumed the window from inside itself: the scope goes once that load has ended.
    co_await loads.idle();
}

} // namespace orvi
