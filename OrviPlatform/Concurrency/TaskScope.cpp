#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QtGlobal>

namespace orvi {

TaskScope::Alive::operator bool() const {
    const auto state = state_.lock();
    return state && !state->ended;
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
