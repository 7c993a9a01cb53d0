#include "OrviLive/LiveLinksWindow.h"

namespace orvi::liveLinks {

Window::Window(LiveSession session, int64_t cursor, const std::string& myDeviceId, LiveRuntime& runtime)
    : session(std::move(session)), cursor(cursor), wake(Doorbell::make(runtime)),
      roomKick(Doorbell::make(runtime)) {
    for (const LiveMember& member : this->session.members) {
        if (member.deviceId != myDeviceId) {
            arrivedWith.insert(member.deviceId);
        }
        knownMembers.insert_or_assign(member.deviceId, member);
    }
}

} // namespace orvi::liveLinks
