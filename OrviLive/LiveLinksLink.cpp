#include "OrviLive/LiveLinksLink.h"

namespace orvi::liveLinks {

Link::Link(LiveMember peer, std::shared_ptr<PeerTransport> transport, int64_t createdAtMillis)
    : peer(std::move(peer)), transport(std::move(transport)), createdAtMillis(createdAtMillis),
      gate(this->peer.deviceId), lastSeenMillis(createdAtMillis) {}

void Link::close() {
    for (const auto& [imageId, task] : imageTasks) {
        task->cancel();
    }
    for (const auto& [fillId, task] : fillTasks) {
        task->cancel();
    }
    if (heartbeat) {
        heartbeat->cancel();
    }
    for (const auto& task : tasks) {
        task->cancel();
    }
    transport->close();
}

} // namespace orvi::liveLinks
