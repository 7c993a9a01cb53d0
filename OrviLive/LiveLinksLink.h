#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/CandidateBatcher.h"
#include "OrviCore/Live/FillAssembly.h"
#include "OrviCore/Live/FrameGate.h"
#include "OrviCore/Live/ImageAssembly.h"
#include "OrviCore/Live/LiveOperations.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviCore/Live/PeerChallenge.h"
#include "OrviCore/Live/SessionCanvas.h"
#include "OrviLive/Doorbell.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/PeerTransport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi::liveLinks {

// The engine's link to one peer device. Touched only by the engine's operations.
class Link {
  public:
    // Candidates batched per signal: at most 4, or what 150 ms gathered.
    static constexpr int64_t batchCandidates = 4;
    static constexpr int64_t batchWindowMillis = 150;
    // The first version that carries fills and restyles.
    static constexpr uint32_t fillsAndStylesVersion = 3;

    Link(LiveMember peer, std::shared_ptr<PeerTransport> transport, int64_t createdAtMillis);

    // Ends the link's jobs, then its connection; its tables stay as they are.
    void close();

    bool proven() const { return authenticated; }
    PeerIdentity identity() const { return {peer.userId, peer.deviceId}; }

    const LiveMember peer;
    const std::shared_ptr<PeerTransport> transport;
    const int64_t createdAtMillis;
    uint32_t protocolVersion = 0; // 0 until the peer's hello is accepted
    std::set<uint32_t> readsFillKinds;
    bool supportsComments = false;
    bool supportsIdeaRolls = false;
    FrameGate gate;
    ImageAssembly images;
    FillAssembly fills;
    std::set<std::string> imagesSent;
    std::map<std::string, std::shared_ptr<Job>> imageTasks;
    std::map<std::string, std::shared_ptr<Job>> fillTasks;
    std::map<std::string, LivePlacement> heldPlacements;
    // The paced jobs waiting for the channel's backlog to drain: each is woken when it does.
    std::vector<std::shared_ptr<Doorbell>> drainWaits;
    bool authenticated = false;
    std::optional<PeerChallenge> outstanding;
    bool descriptionSent = false;
    std::vector<std::string> heldCandidates;
    CandidateBatcher batcher{batchCandidates, batchWindowMillis};
    int64_t offeredAtMillis = 0;
    bool restartOffered = false; // the latest offer posted restarts ICE: only a restart answer answers it
    int64_t lastSeenMillis;
    bool restarted = false;
    int64_t channelOpenedAtMillis = 0;
    int64_t firstFrameAtMillis = 0;
    std::optional<bool> relayedPath;
    uint64_t heartbeatNonce = 0;
    std::shared_ptr<Job> heartbeat;
    std::vector<std::shared_ptr<Job>> tasks;
    std::optional<InviteLink> invite;
};

// The engine's links, one a peer device, ordered by device id.
using Links = std::map<std::string, std::shared_ptr<Link>>;

} // namespace orvi::liveLinks
