#include "Orvi/Canvas/CanvasPart.h"

#include "Orvi/Canvas/CanvasModel.h"

namespace orvi {

void CanvasPart::notifyChanged() const {
    model_.notifyChanged();
}

QCoro::Task<> followCanvasChanges(std::shared_ptr<const TaskHandle> handle, QPointer<CanvasModel> model,
                                  BoundedStream<Change> changes,
                                  std::function<QCoro::Task<>(CanvasModel&)> step) {
    // A stopped watch ends at once instead of waiting, frame and all, for the next change.
    const auto stop = handle->token().onCancel([&changes] { changes.close(); });
    while (true) {
        auto change = co_await changes.next();
        if (!change || handle->isCancelled() || !model) {
            co_return;
        }
        co_await step(*model);
    }
}

} // namespace orvi
