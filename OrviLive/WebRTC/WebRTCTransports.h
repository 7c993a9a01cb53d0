#pragma once

#include "OrviLive/PeerTransport.h"
#include "OrviLive/WebRTC/PeerLink.h"

namespace orvi {

// The production transports: one PeerLink per remote device. A link the stack cannot build comes
// back closed (its streams end, its sends fail), and why is logged once.
class WebRTCTransports : public PeerTransportFactory {
  public:
    explicit WebRTCTransports(bool loopbackOnly = false) : loopbackOnly_(loopbackOnly) {}

    std::shared_ptr<PeerTransport> makeTransport(const IceConfiguration& ice, bool relayOnly) override;

  private:
    bool loopbackOnly_;
};

} // namespace orvi
