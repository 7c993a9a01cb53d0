#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"
#include "OrviLive/LiveEnvelopes.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveTiming.h"

#include <functional>
#include <memory>

namespace orvi::liveLinks {

// Each proven link's heartbeat: a ping every interval while the peer is heard from, and recovery
// once it has not been for too long. Touched only by the engine's operations.
class Heartbeats {
  public:
    // What the heartbeats ask of the engine.
    struct Calls {
        // The link is still the one the engine holds for its peer.
        std::function<bool(const Link&)> isCurrent;
        // The peer went silent: gets the link back, or gives it up.
        std::function<Task<void>(std::shared_ptr<Link>)> recover;
    };

    Heartbeats(LiveRuntime& runtime, const LiveTiming& timing, Calls calls, Envelopes& envelopes,
               Outputs& outputs)
        : runtime(runtime), timing(timing), calls(std::move(calls)), envelopes(envelopes), outputs(outputs) {}

    // Starts the link's heartbeat afresh, the peer heard from now.
    void start(const std::shared_ptr<Link>& link);
    // One beat: false once the link's heartbeat has to stop.
    Task<bool> tick(std::shared_ptr<Link> link);

  private:
    Task<void> run(std::shared_ptr<Link> link);

    LiveRuntime& runtime;
    const LiveTiming& timing;
    Calls calls;
    Envelopes& envelopes;
    Outputs& outputs;
};

} // namespace orvi::liveLinks
