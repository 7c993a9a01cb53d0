#include "OrviLive/WebRTC/WebRTCTransports.h"

#include <atomic>
#include <cstdio>

namespace orvi {

WebRTCTransports::~WebRTCTransports() {
    endings_->waitForAll();
}

std::shared_ptr<PeerTransport> WebRTCTransports::makeTransport(const IceConfiguration& ice, bool relayOnly) {
    auto link =
        std::make_shared<PeerLink>(ice.servers, PeerLink::Options{relayOnly, loopbackOnly_}, endings_);
    static std::atomic<bool> told = false;
    if (link->buildFailure() && !told.exchange(true)) {
        std::fprintf(stderr, "live links: no peer connection can be built: %s\n",
                     link->buildFailure()->c_str());
    }
    return link;
}

} // namespace orvi
