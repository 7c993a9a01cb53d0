#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviCore/Live/PeerAuthentication.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveLinksSetup.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveTiming.h"
#include "OrviLive/PeerTransport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi::liveLinks {

class Content;
class Envelopes;
class Frames;
class Heartbeats;
class NoteFollowing;
class Proof;
class Recovery;
class Rooms;
class Sessions;
class SharedCanvas;
class SignalDelivery;
class Status;

// The links, one a peer device: making one with its jobs, following its transport's events, which
// link is current, what follows a peer's proof or refusal, and dropping a link with every trace of
// its peer. Touched only by the engine's operations.
class PeerLinks {
  public:
    // What the links work with: the session and the followed note, what follows a proof, the frames, the
    // recovery and the signalling.
    struct Uses {
        const Setup& setup;
        LiveRuntime& runtime;
        const LiveTiming& timing;
        Sessions& sessions;
        NoteFollowing& note;
        Recovery& recovery;
        Proof& proof;
        Heartbeats& heartbeats;
        Frames& frames;
        Content& content;
        SignalDelivery& signals;
        Envelopes& envelopes;
        Rooms& rooms;
        Status& status;
        SharedCanvas& canvas;
        Outputs& outputs;
    };

    explicit PeerLinks(Uses uses) : uses(uses) {}

    // The link to the peer: the one there is, else a new one over `transport`, or over a transport
    // of the session's ICE servers without one.
    std::shared_ptr<Link> makeLink(const LiveMember& peer, std::shared_ptr<PeerTransport> transport,
                                   std::optional<InviteLink> invite);
    Task<void> handleSignal(PeerSignal signal, std::shared_ptr<Link> link);
    // Rebuilds the link when its channel has not opened.
    Task<void> checkChannelOpened(std::shared_ptr<Link> link);
    // The link is the one held for its peer: jobs of a replaced link do nothing.
    bool isCurrent(const Link& link) const;
    bool anyProven() const;
    // The proven links' peers, in the order of the links.
    std::vector<PeerIdentity> provenPeers() const;
    // Closes the link and removes every trace of its peer from the live state.
    void dropLink(const std::shared_ptr<Link>& link);
    // Drops the link and ends the session when it was the last.
    void refuseLink(const std::shared_ptr<Link>& link);
    // What follows the proof of the link's peer, and its refusal.
    void peerProved(const std::shared_ptr<Link>& link);
    void peerRefused(const std::shared_ptr<Link>& link, PeerRejection rejection);
    void recordPath(const std::shared_ptr<Link>& link, const std::optional<std::string>& path);
    // The session ended: every link closes, and the canvas forgets their peers.
    void closeAll();
    // Hands what the link's transport reports to the link, as long as it reports.
    Task<void> followSignals(AsyncStream<PeerSignal> signals, std::shared_ptr<Link> link);

    Links byDevice;
    bool avoidRelay = false; // the diagnostic switch: new links leave the relay servers out

  private:
    Task<void> flushCandidates(std::shared_ptr<Link> link);
    Task<void> watchChannelOpen(std::shared_ptr<Link> link, int64_t timeout);
    Task<void> askPath(std::shared_ptr<Link> link);
    void log(const std::string& line) { uses.outputs.log(line); }

    Uses uses;
};

} // namespace orvi::liveLinks
