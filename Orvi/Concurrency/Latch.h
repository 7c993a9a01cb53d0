#pragma once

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

  Q_SIGNALS:
    void opened();

  private:
    bool open_ = false;
};

} // namespace orvi
