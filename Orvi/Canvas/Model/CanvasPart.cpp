#include "Orvi/Canvas/Model/CanvasPart.h"

namespace orvi {

QCoro::Task<> followCanvasChanges(BoundedStream<Change> changes, CancellationToken token,
                                  std::function<QCoro::Task<>()> step) {
    // A stopped watch ends at once instead of waiting, frame and all, for the next change.
    const auto stop = token.onCancel([&changes] { changes.close(); });
    while (true) {
        auto change = co_await changes.next();
        if (!change || token.isCancelled()) {
            co_return;
        }
        co_await step();
    }
}

} // namespace orvi
