#pragma once

#include "Orvi/Concurrency/BoundedStream.h"
#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>

namespace orvi {

// How the canvas's state tells of a change: a change of any part's state is a change of the model,
// which the screen follows. Made with the model, on the one thread every part runs on.
class CanvasChanges {
  public:
    explicit CanvasChanges(std::function<void()> notify) : notify_(std::move(notify)) {}
    CanvasChanges(const CanvasChanges&) = delete;
    CanvasChanges& operator=(const CanvasChanges&) = delete;

    void notify() const { notify_(); }
    bool onCanvasThread() const { return QThread::currentThread() == thread_; }

  private:
    std::function<void()> notify_;
    QThread* thread_ = QThread::currentThread();
};

// One concern of the canvas model with the state it owns. A change of that state is a change of the
// model, which the screen follows. A part is handed, when it is made, the few others it uses and
// never reaches the whole. Main thread.
class CanvasPart {
  public:
    CanvasPart(const CanvasPart&) = delete;
    CanvasPart& operator=(const CanvasPart&) = delete;

  protected:
    explicit CanvasPart(const CanvasChanges& changes) : changes_(changes) {}
    ~CanvasPart() = default;

    // Stores `value` in `field`; the model notifies only when the two differ.
    template <class T, class U> bool assign(T& field, U&& value) {
        if (field == value) {
            return false;
        }
        field = std::forward<U>(value);
        notifyChanged();
        return true;
    }
    void notifyChanged() const { changes_.notify(); }
    bool onCanvasThread() const { return changes_.onCanvasThread(); }

  private:
    const CanvasChanges& changes_;
};

// Runs `step` after each change until the stream ends or the token is cancelled.
QCoro::Task<> followCanvasChanges(BoundedStream<Change> changes, CancellationToken token,
                                  std::function<QCoro::Task<>()> step);

} // namespace orvi
