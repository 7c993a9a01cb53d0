#pragma once

#include "Orvi/Concurrency/BoundedStream.h"
#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>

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

// Runs `step` after each change until the stream ends or the token is cancelled.
QCoro::Task<> followCanvasChanges(BoundedStream<Change> changes, CancellationToken token,
                                  std::function<QCoro::Task<>()> step);

} // namespace orvi
