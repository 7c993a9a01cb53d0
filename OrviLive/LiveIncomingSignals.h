#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveSignaling.h"
#include "OrviLive/LiveGoodbyes.h"
#include "OrviLive/LiveLinksSetup.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveTiming.h"

#include <memory>
#include <string>
#include <vector>

namespace orvi::liveLinks {

class Link;
class Offers;
class PeerLinks;
class Recovery;
class Sessions;
class Window;

// The signals that arrive by the session sync and the room, applied one after another in arrival
// order and once per window: offers answered, answers and candidates handed to their links, and the
// goodbyes, with the rebuild and restart requests that come as goodbyes.
// Touched only by the engine's operations.
class IncomingSignals {
  public:
    // What the incoming signals work with: the session and its links, the offers, the recovery.
    struct Uses {
        const Setup& setup;
        LiveRuntime& runtime;
        const LiveTiming& timing;
        Sessions& sessions;
        PeerLinks& links;
        Offers& offers;
        Recovery& recovery;
        Outputs& outputs;
    };

    explicit IncomingSignals(Uses uses) : uses(uses) {}

    // Applies the signal after every signal that reached the engine before it.
    Task<void> applyInOrder(Signal signal, std::shared_ptr<Window> window);
    // Applies the signal unless the window applied it already.
    Task<void> applySignal(Signal signal, std::shared_ptr<Window> window);
    Task<void> dispatchSignal(Signal signal, std::shared_ptr<Window> window);
    Task<void> handleOffer(Signal signal, std::shared_ptr<Window> window);
    Task<void> handleBye(Signal signal, std::shared_ptr<Window> window);
    // The peer rang this device outside the signals: its goodbye no longer holds.
    void nudged(const std::string& sessionId, const std::string& fromDeviceId);
    // The engine goes: none of the jobs may run again.
    void cancelJobs();

    Goodbyes goodbyes;

  private:
    // One step of the chain that applies signals in arrival order.
    struct ApplyStep;

    Task<void> applyAfter(std::shared_ptr<ApplyStep> predecessor, std::shared_ptr<ApplyStep> step,
                          Signal signal, std::shared_ptr<Window> window);
    Task<void> answerRestart(std::shared_ptr<Link> link, std::string sdp, std::shared_ptr<Window> window);
    void log(const std::string& line) { uses.outputs.log(line); }

    Uses uses;
    std::shared_ptr<ApplyStep> applyTail;
    std::vector<std::shared_ptr<Job>> applyJobs; // the chain's jobs still running
};

} // namespace orvi::liveLinks
