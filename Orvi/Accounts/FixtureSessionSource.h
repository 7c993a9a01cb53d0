#pragma once

#include "Orvi/Accounts/SessionSource.h"
#include "Orvi/Accounts/SignOutSession.h"

#include <QPointer>

#include <mutex>
#include <vector>

namespace orvi {

// The in-memory session source of the fixture launch modes. `publish` may be called from any thread;
// watchers receive the states on the main thread in the order published.
class FixtureSessionSource : public SessionSource, public SignOutSession {
  public:
    explicit FixtureSessionSource(SessionState initial) : current_(std::move(initial)) {}

    void stateUpdates(QObject* context, std::function<void(const SessionState&)> receive,
                      std::function<void()> ended) override;
    // Stores `state` as the current one (whether or not it differs) and yields it to every watcher.
    void publish(const SessionState& state);
    // The current state.
    SessionState state();
    // Ends every stream.
    void finish();

    // Enrolled now; the fixture modes keep no generation, and forgetting publishes signed out.
    bool hasEnrollment() const override;
    void advanceGeneration() override {}
    std::expected<void, StorageError> forget() override;

  private:
    struct Watcher {
        QPointer<QObject> context;
        std::function<void(const SessionState&)> receive;
        std::function<void()> ended;
    };
    void deliver(const Watcher& watcher, std::function<void()> action);

    mutable std::mutex lock_;
    SessionState current_;
    std::vector<Watcher> watchers_;
};

} // namespace orvi
