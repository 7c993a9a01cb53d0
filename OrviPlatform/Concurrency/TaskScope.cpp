#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <chrono>

namespace orvi {

namespace {

constexpr std::chrono::seconds drainPatience{60};

} // namespace

TaskScope::Alive::operator bool() const {
    const auto state = state_.lock();
    return state && !state->ended;
}

TaskScope::Hold::~Hold() {
    if (state_) {
        taskEnded(*state_);
    }
}

TaskScope::TaskScope() : state_(std::make_shared<State>()) {}

TaskScope::~TaskScope() {
    end();
}

void TaskScope::end() {
    state_->ended = true;
    state_->token.cancel();
    drain();
}

void TaskScope::cancelAll() {
    std::exchange(state_->token, CancellationToken()).cancel();
}

void TaskScope::drain() {
    if (state_->running == 0) {
        return;
    }
    if (QCoreApplication::instance() == nullptr) {
        // Nothing could end them: their owner's members would be freed under them.
        qFatal("a task scope went with %zu tasks running and no event loop to finish them", state_->running);
    }
    // Input waits: a press meant for the owner must not reach it half gone.
    QEventLoop loop;
    state_->draining = &loop;
    // A wait that does not end on the token, or a task that is ending its own owner (which would
    // wait for itself), would hold the owner's end for good: said by name rather than hung.
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, [running = state_->running] {
        qFatal("a task scope waited %lld s for %zu tasks to end: a wait that does not end on the scope's "
               "token, or a task that ends its own owner",
               static_cast<long long>(drainPatience.count()), running);
    });
    patience.start(drainPatience);
    while (state_->running > 0) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    state_->draining = nullptr;
}

void TaskScope::taskEnded(State& state) {
    if (--state.running > 0) {
        return;
    }
    for (auto waiter : std::exchange(state.idleWaiters, {})) {
        waiter.resume();
    }
    if (state.draining) {
        state.draining->quit();
    }
}

} // namespace orvi
