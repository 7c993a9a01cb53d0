#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveInviteSignaling.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviCore/Live/LiveSignaling.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveTiming.h"

#include <memory>
#include <optional>
#include <string>

namespace orvi::liveLinks {

// Signalling to one device: the room connection first, else the service within the post timeout.
// Candidates of an invitation's link go through the invitation service. Touched only by the
// engine's operations.
class SignalDelivery {
  public:
    // What the delivery reads of the engine, held by the engine.
    struct Reads {
        const std::optional<Current>& current;
        const std::shared_ptr<LiveSignaling>& signaling;
        const std::shared_ptr<LiveInviteSignaling>& invites;
        const LiveTiming& timing;
        LiveRuntime& runtime;
    };

    SignalDelivery(Reads reads, Outputs& outputs) : reads(reads), outputs(outputs) {}

    // Posts in the current session, or in `session` without one; false when it was not taken.
    Task<bool> deliver(LiveSession session, std::string toDeviceId, SignalType type, std::string payload);
    Task<void> deliverCandidates(std::shared_ptr<Link> link, std::string payload);

  private:
    void log(const std::string& line) { outputs.log(line); }

    Reads reads;
    Outputs& outputs;
};

} // namespace orvi::liveLinks
