// The links themselves: which one is current, and dropping one.
#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"

namespace orvi {

bool LiveLinks::isCurrent(const Link& link) const {
    const auto found = links.find(link.peer.deviceId);
    return found != links.end() && found->second.get() == &link;
}

void LiveLinks::dropLink(const std::shared_ptr<Link>& link) {
    const std::string deviceId = link->peer.deviceId;
    link->close();
    replaceCanvas(canvas.forgetting(deviceId));
    if (isCurrent(*link)) {
        links.erase(deviceId);
    }
    for (auto& [room, members] : roomMembers) {
        members.erase(deviceId);
    }
    publishRoomPeers();
    diagnosticsValue.peers = static_cast<int64_t>(links.size());
    diagnosticsValue.provenPeers = provenPeers();
    diagnosticsOut.send(diagnosticsValue);
    publishPeers();
}

void LiveLinks::refuseLink(const std::shared_ptr<Link>& link) {
    dropLink(link);
    if (links.empty()) {
        endSession();
    }
}

} // namespace orvi
