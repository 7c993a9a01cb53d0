#pragma once

#include "Orvi/Accounts/SessionState.h"

#include <QObject>

#include <functional>

namespace orvi {

// Publishes the session state. Each call of `stateUpdates` registers one watcher: it receives the
// current state at once and then every state published, in order, on the main thread, until the
// source ends the stream or `context` is destroyed.
class SessionSource {
  public:
    virtual ~SessionSource() = default;
    virtual void stateUpdates(QObject* context, std::function<void(const SessionState&)> receive,
                              std::function<void()> ended) = 0;
};

} // namespace orvi
