#pragma once

#include "OrviLive/PeerTransport.h"
#include "OrviLive/WebRTC/PeerLink.h"

namespace orvi {

// The production transports: one PeerLink per remote device. A link the stack cannot build comes
// back closed (its streams end, its sends fail), and why is logged once. Going, it waits for the
// pipelines of the links it made that are still running down, so that none outlives its owner.
class WebRTCTransports : public PeerTransportFactory {
  public:
    explicit WebRTCTransports(bool loopbackOnly = false) : loopbackOnly_(loopbackOnly) {}
    ~WebRTCTransports() override;
    WebRTCTransports(const WebRTCTransports&) = delete;
    WebRTCTransports& operator=(const WebRTCTransports&) = delete;

    std::shared_ptr<PeerTransport> makeTransport(const IceConfiguration& ice, bool relayOnly) override;

  private:
    bool loopbackOnly_;
    const std::shared_ptr<PipelineEndings> endings_ = std::make_shared<PipelineEndings>();
};

} // namespace orvi
