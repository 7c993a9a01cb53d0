#include "OrviLive/LiveStatus.h"

#include "OrviLive/LiveRooms.h"

namespace orvi::liveLinks {

void Status::set(ConnectionState state) {
    if (outputs.diagnostics.state == state) {
        return;
    }
    outputs.diagnostics.state = state;
    outputs.diagnosticsOut.send(outputs.diagnostics);
    rooms.publishPeers();
}

void Status::fail(LiveFailure failure) {
    outputs.report({UsageEvent::Failed{}});
    outputs.diagnostics.state = ConnectionState::failed;
    outputs.diagnostics.failure = failure;
    outputs.diagnosticsOut.send(outputs.diagnostics);
    rooms.publishPeers();
}

} // namespace orvi::liveLinks
