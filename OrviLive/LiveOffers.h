#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviLive/LiveGoodbyes.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveTiming.h"
#include "OrviLive/PeerTransport.h"

#include <memory>
#include <set>
#include <string>

namespace orvi::liveLinks {

class Link;
class PeerLinks;
class Sessions;
class SignalDelivery;
class Window;

// The offer rule and the descriptions sent: this device offers at once to those who were in the
// window before it and, after a grace, to later arrivals it precedes that have not offered. Touched
// only by the engine's operations.
class Offers {
  public:
    // What the offers work with: the session and its links, the peers' goodbyes, the signalling.
    struct Uses {
        const Me& me;
        LiveRuntime& runtime;
        const LiveTiming& timing;
        Sessions& sessions;
        PeerLinks& links;
        const Goodbyes& goodbyes;
        SignalDelivery& signals;
        Outputs& outputs;
    };

    explicit Offers(Uses uses) : uses(uses) {}

    void considerOffering(const LiveMember& member, const std::shared_ptr<Window>& window, bool wasHereFirst);
    Task<void> offerIfStillSilent(LiveMember member, std::shared_ptr<Window> window);
    Task<void> offer(LiveMember member, LiveSession session);
    // Sends the link's local description once gathered, with the candidates it does not carry after
    // it; false when it could not be posted.
    Task<bool> sendLocalDescription(std::shared_ptr<Link> link, std::string sdp, LiveSession session,
                                    PeerDescription::Kind kind, std::string prefix);

    std::set<std::string> offered; // the devices an offer went to or came from in the session

  private:
    Task<void> delayedOffer(LiveMember member, std::shared_ptr<Window> window);
    void log(const std::string& line) { uses.outputs.log(line); }

    Uses uses;
};

} // namespace orvi::liveLinks
