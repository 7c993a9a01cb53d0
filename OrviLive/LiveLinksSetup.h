#pragma once

#include "OrviCore/Live/LiveInviteSignaling.h"
#include "OrviCore/Live/LiveSignaling.h"
#include "OrviCore/Live/PeerSigner.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveTiming.h"
#include "OrviLive/PeerTransport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orvi::liveLinks {

// What the engine is given when it is made, fixed for its life: this device, the services it calls,
// its transports, its timing and runtime, and the protocol versions it speaks.
struct Setup {
    Me me;
    std::shared_ptr<LiveSignaling> signaling;
    std::shared_ptr<PeerSigner> signer;
    std::shared_ptr<LiveInviteSignaling> invites; // none where live invitations are not offered
    std::shared_ptr<PeerTransportFactory> transports;
    LiveTiming timing;
    std::shared_ptr<LiveRuntime> runtime;
    std::vector<uint32_t> supportedProtocolVersions; // spoken by this build, preferred first
};

} // namespace orvi::liveLinks
