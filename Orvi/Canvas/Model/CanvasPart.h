#pragma once

#include "Orvi/Concurrency/BoundedStream.h"
#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>

namespace orvi {

class CanvasModel;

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
// model, which the screen follows; the part reaches the model's other parts through it. Main thread.
class CanvasPart {
  public:
    CanvasPart(const CanvasPart&) = delete;
    CanvasPart& operator=(const CanvasPart&) = delete;

  protected:
    explicit CanvasPart(const CanvasChanges& changes) : changes_(changes) {}
    explicit CanvasPart(CanvasModel& model);
    ~CanvasPart() = default;

    CanvasModel& model() const { return *model_; }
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
    CanvasModel* model_ = nullptr;
};

// Runs `step` after each change until the stream ends or the token is cancelled.
QCoro::Task<> followCanvasChanges(BoundedStream<Change> changes, CancellationToken token,
                                  std::function<QCoro::Task<>()> step);

} // namespace orvi
