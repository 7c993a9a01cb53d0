#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviLive/LiveGoodbyes.h"
#include "OrviLive/LiveLinksSetup.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveTiming.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace orvi::liveLinks {

class Link;
class NoteFollowing;
class Offers;
class PeerLinks;
class Rooms;
class Sessions;
class SignalDelivery;
class Status;

// Getting links back: an ICE restart where the channel still stands, else a rebuild of the link,
// counted per peer, and what a change of network asks of every link.
// Touched only by the engine's operations.
class Recovery {
  public:
    // What the recovery works with: the session, its links and their offers, the followed note.
    struct Uses {
        const Setup& setup;
        LiveRuntime& runtime;
        const LiveTiming& timing;
        Sessions& sessions;
        PeerLinks& links;
        Offers& offers;
        NoteFollowing& note;
        const Goodbyes& goodbyes;
        SignalDelivery& signals;
        Rooms& rooms;
        Status& status;
        Outputs& outputs;
    };

    explicit Recovery(Uses uses) : uses(uses) {}

    // The link's peer went silent or ICE gave up: restarts ICE, or rebuilds the link.
    Task<void> recover(std::shared_ptr<Link> link);
    // Offers a restart when this device precedes the peer, else asks the peer for one.
    Task<bool> restartIce(std::shared_ptr<Link> link);
    Task<bool> offerIceRestart(std::shared_ptr<Link> link);
    // Drops the link and connects to its peer anew, up to the rebuilds a peer is allowed.
    Task<void> rebuild(std::shared_ptr<Link> link);
    Task<void> networkChanged(bool available);
    // The peer proved itself again, or the session ended: its rebuilds start over.
    void forgetRebuilds(const std::string& deviceId) { rebuilds.erase(deviceId); }
    void forgetRebuilds() { rebuilds.clear(); }

  private:
    Task<void> askForRebuild(LiveMember peer, LiveSession session);
    void log(const std::string& line) { uses.outputs.log(line); }

    Uses uses;
    std::map<std::string, int64_t> rebuilds; // device id, rebuilds since its peer last proved itself
};

} // namespace orvi::liveLinks
