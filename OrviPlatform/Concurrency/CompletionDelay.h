#pragma once

#include <QObject>

#include <functional>

namespace orvi::completionDelay {

// A switch for finding work whose owner goes before it ends: with ORVI_DELAY_COMPLETIONS=<ms> in the
// environment, each completion of work on another thread (a store's job, a decode) and each network
// answer resumes its waiter a random 0 to <ms> milliseconds late, so that an owner going meanwhile is
// met on every run rather than by luck. Off, a completion is posted as it comes.

// Resumes on `home`'s thread, through its event loop, late when the switch is on. Any thread.
void post(QObject* home, std::function<void()> resumption);
// Runs now, or late on this thread when the switch is on. The thread's event loop.
void resume(std::function<void()> resumption);

} // namespace orvi::completionDelay
