#include "Orvi/Accounts/FixtureSessionSource.h"

#include <QCoreApplication>

namespace orvi {

void FixtureSessionSource::deliver(const Watcher& watcher, std::function<void()> action) {
    if (watcher.context) {
        QMetaObject::invokeMethod(watcher.context, std::move(action), Qt::QueuedConnection);
    }
}

void FixtureSessionSource::stateUpdates(QObject* context, std::function<void(const SessionState&)> receive,
                                        std::function<void()> ended) {
    std::lock_guard guard(lock_);
    Watcher watcher{context, std::move(receive), std::move(ended)};
    deliver(watcher, [receive = watcher.receive, state = current_] { receive(state); });
    watchers_.push_back(std::move(watcher));
}

void FixtureSessionSource::publish(const SessionState& state) {
    std::lock_guard guard(lock_);
    current_ = state;
    std::erase_if(watchers_, [](const Watcher& watcher) { return watcher.context.isNull(); });
    for (const Watcher& watcher : watchers_) {
        deliver(watcher, [receive = watcher.receive, state] { receive(state); });
    }
}

SessionState FixtureSessionSource::state() {
    std::lock_guard guard(lock_);
    return current_;
}

void FixtureSessionSource::finish() {
    std::lock_guard guard(lock_);
    for (const Watcher& watcher : watchers_) {
        if (watcher.ended) {
            deliver(watcher, watcher.ended);
        }
    }
    watchers_.clear();
}

bool FixtureSessionSource::hasEnrollment() const {
    std::lock_guard guard(lock_);
    return current_.isEnrolled();
}

std::expected<void, StorageError> FixtureSessionSource::forget() {
    publish(SessionState::SignedOut{});
    return {};
}

} // namespace orvi
