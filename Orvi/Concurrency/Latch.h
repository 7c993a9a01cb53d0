#pragma once

#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

namespace orvi {

// Opens once; every coroutine that waits for it goes on then, and later waits return at once.
// Main thread.
class Latch : public QObject {
    Q_OBJECT
  public:
    void open() {
        if (!open_) {
            open_ = true;
            Q_EMIT opened();
        }
    }
    bool isOpen() const { return open_; }
    QCoro::Task<void> wait() {
        if (!open_) {
            co_await qCoro(this, &Latch::opened);
        }
    }
    // Whether it opened: false once `cancellation` is cancelled first (at once when it already is).
    QCoro::Task<bool> wait(CancellationToken cancellation) {
        if (!open_ && !cancellation.isCancelled()) {
            Latch ended;
            connect(this, &Latch::opened, &ended, &Latch::open);
            // Queued, so that a cancel never resumes this wait inside the canceller's own call.
            const CancellationRegistration registration = cancellation.onCancel([&ended] {
                QMetaObject::invokeMethod(
                    &ended, [&ended] { ended.open(); }, Qt::QueuedConnection);
            });
            co_await ended.wait();
        }
        co_return open_ && !cancellation.isCancelled();
    }

  Q_SIGNALS:
    void opened();

  private:
    bool open_ = false;
};

} // namespace orvi
