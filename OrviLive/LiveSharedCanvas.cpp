#include "OrviLive/LiveSharedCanvas.h"

namespace orvi::liveLinks {

void SharedCanvas::replace(SessionCanvas next) {
    if (next != outputs.canvas) {
        outputs.canvas = std::move(next);
        publish();
    }
}

void SharedCanvas::publish() {
    outputs.sendCanvas(lastViewedNoteId);
}

void SharedCanvas::acknowledge(const std::set<std::string>& markIds) {
    replace(outputs.canvas.acknowledging(markIds));
}

void SharedCanvas::forgetDeparted(const Links& links) {
    std::set<std::string> connected;
    for (const auto& [deviceId, link] : links) {
        connected.insert(deviceId);
    }
    replace(outputs.canvas.forgettingDeparted(connected));
}

} // namespace orvi::liveLinks
