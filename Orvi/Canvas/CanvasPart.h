#pragma once

#include "Orvi/Concurrency/BoundedStream.h"
#include "Orvi/Concurrency/TaskHandle.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

namespace orvi {

class CanvasModel;

// One concern of the canvas model with the state it owns. A change of that state is a change of the
// model, which the screen follows; the part reaches the model's other parts through it. Main thread.
class CanvasPart {
  public:
    CanvasPart(const CanvasPart&) = delete;
    CanvasPart& operator=(const CanvasPart&) = delete;

  protected:
    explicit CanvasPart(CanvasModel& model) : model_(model) {}
    ~CanvasPart() = default;

    CanvasModel& model() const { return model_; }
    // Stores `value` in `field`; the model notifies only when the two differ.
    template <class T, class U> bool assign(T& field, U&& value) {
        if (field == value) {
            return false;
        }
        field = std::forward<U>(value);
        notifyChanged();
        return true;
    }
    void notifyChanged() const;

  private:
    CanvasModel& model_;
};

// Runs `step` after each change until the stream ends, the task is cancelled or the model goes.
QCoro::Task<> followCanvasChanges(std::shared_ptr<const TaskHandle> handle, QPointer<CanvasModel> model,
                                  BoundedStream<Change> changes,
                                  std::function<QCoro::Task<>(CanvasModel&)> step);

} // namespace orvi
