#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace orvi::completionDelay {

// A switch for finding work whose owner goes before it ends: with ORVI_DELAY_COMPLETIONS=<ms> in the
// environment, each completion of work on another thread (a store's job, a decode) and each network
// answer resumes its waiter a random 0 to <ms> milliseconds late, so that an owner going meanwhile is
// met on every run rather than by luck. Off, a completion is posted as it comes.

// The switch's longest delay in milliseconds, 0 when it is off.
int longestDelay();
// A random delay up to the longest.
int nextDelay();

// Resumes on `home`'s thread, through its event loop, late when the switch is on. Any thread. Off, the
// resumption itself is posted, wrapped in nothing: what it captures is read only in its own body, after
// whatever that body first takes over from the posting thread.
template <class Resumption> void post(QObject* home, Resumption resumption) {
    if (longestDelay() == 0) {
        QMetaObject::invokeMethod(home, std::move(resumption), Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        home,
        [home, delay = nextDelay(), resumption = std::move(resumption)] {
            QTimer::singleShot(delay, home, resumption);
        },
        Qt::QueuedConnection);
}
// Runs now, or late on this thread when the switch is on. The thread's event loop.
void resume(std::function<void()> resumption);

} // namespace orvi::completionDelay
