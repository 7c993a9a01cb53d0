#pragma once

#include "Orvi/Concurrency/TaskBridges.h"
#include "OrviCore/Concurrency/Executor.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviLive/LiveLinks.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace orvi {

namespace bridge {

template <class T>
Task<void> runThenResume(std::function<Task<T>()> call, std::shared_ptr<std::optional<T>> into,
                         std::coroutine_handle<> awaiting) {
    into->emplace(co_await call());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
}

// Suspends a main-thread coroutine while a core task runs as a job on `executor`, and resumes it on
// the main thread with the task's result. A job that never ends (its executor went) never resumes.
template <class T> struct OnExecutor {
    std::shared_ptr<Executor> executor;
    std::function<Task<T>()> call;
    std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();
    // Held by the awaiting frame, whose wait it is.
    std::shared_ptr<Job> job;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        job = Job::start(executor, runThenResume<T>(std::move(call), result, awaiting));
    }
    T await_resume() { return std::move(**result); }
};

} // namespace bridge

// The app's live links, the executor every operation of theirs runs on and the scope that holds
// their calls on the main thread. Holding it keeps the links alive.
struct LinksAccess {
    std::shared_ptr<LiveLinks> links;
    std::shared_ptr<Executor> executor;
    MainThreadScope mainThread;

    // Runs `call` on the links' executor; nothing comes back. Without links nothing runs.
    void post(std::function<void(LiveLinks&)> call) const {
        if (!links) {
            return;
        }
        executor->post([links = links, call = std::move(call)] { call(*links); });
    }

    // From a main-thread coroutine: `call`'s task runs on the links' executor and its result comes
    // back on the main thread. Only a non-void T: every caller has a result to carry.
    template <class T> QCoro::Task<T> run(std::function<Task<T>(LiveLinks&)> call) const {
        bridge::OnExecutor<T> hop{executor, [links = links, call = std::move(call)] { return call(*links); }};
        T value = co_await hop;
        co_return value;
    }
};

} // namespace orvi
