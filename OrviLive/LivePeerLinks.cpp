#include "OrviLive/LivePeerLinks.h"

#include "OrviCore/Live/CandidatePayload.h"
#include "OrviCore/Live/FillCodec.h"
#include "OrviLive/LiveContent.h"
#include "OrviLive/LiveEnvelopes.h"
#include "OrviLive/LiveFrames.h"
#include "OrviLive/LiveHeartbeats.h"
#include "OrviLive/LiveNoteFollowing.h"
#include "OrviLive/LiveProof.h"
#include "OrviLive/LiveRecovery.h"
#include "OrviLive/LiveRooms.h"
#include "OrviLive/LiveRules.h"
#include "OrviLive/LiveSessions.h"
#include "OrviLive/LiveSharedCanvas.h"
#include "OrviLive/LiveSignalDelivery.h"
#include "OrviLive/LiveStatus.h"

#include <algorithm>

namespace orvi::liveLinks {

namespace {

// The servers without their relay addresses, and without the servers left with none.
std::vector<LiveIceServer> withoutRelays(std::vector<LiveIceServer> servers) {
    for (LiveIceServer& server : servers) {
        std::erase_if(server.urls, [](const std::string& url) {
            return url.starts_with("turn:") || url.starts_with("turns:");
        });
    }
    std::erase_if(servers, [](const LiveIceServer& server) { return server.urls.empty(); });
    return servers;
}

} // namespace

bool PeerLinks::isCurrent(const Link& link) const {
    const auto found = byDevice.find(link.peer.deviceId);
    return found != byDevice.end() && found->second.get() == &link;
}

std::shared_ptr<Link> PeerLinks::makeLink(const LiveMember& peer, std::shared_ptr<PeerTransport> transport,
                                          std::optional<InviteLink> invite) {
    if (const auto existing = byDevice.find(peer.deviceId); existing != byDevice.end()) {
        if (transport) {
            transport->close();
        }
        return existing->second;
    }
    if (!transport) {
        const std::optional<Current>& current = uses.sessions.current;
        IceConfiguration ice;
        if (current) {
            ice = current->ice;
        }
        if (avoidRelay) {
            ice.servers = withoutRelays(std::move(ice.servers));
        }
        transport = uses.setup.transports->makeTransport(ice, current && current->relayOnly);
    }
    auto link = std::make_shared<Link>(peer, std::move(transport), uses.runtime.now());
    link->invite = std::move(invite);
    if (link->invite) {
        log("peer " + LiveRules::shortId(peer.deviceId) + " (cold invitation)");
    }
    byDevice[peer.deviceId] = link;
    uses.outputs.diagnostics.peers = static_cast<int64_t>(byDevice.size());
    // The stream is taken before any job runs, so that no signal reported from here on is missed.
    AsyncStream<PeerSignal> signals = link->transport->signals();
    link->tasks.push_back(uses.runtime.start(followSignals(std::move(signals), link)));
    link->tasks.push_back(uses.runtime.start(flushCandidates(link)));
    link->tasks.push_back(uses.runtime.start(watchChannelOpen(
        link, link->invite ? uses.timing.inviteChannelOpenTimeout : uses.timing.channelOpenTimeout)));
    return link;
}

Task<void> PeerLinks::followSignals(AsyncStream<PeerSignal> signals, std::shared_ptr<Link> link) {
    while (auto signal = co_await signals.next()) {
        co_await handleSignal(std::move(*signal), link);
    }
}

Task<void> PeerLinks::flushCandidates(std::shared_ptr<Link> link) {
    while (true) {
        co_await uses.runtime.sleep(uses.timing.candidateFlushTick);
        if (link->descriptionSent && link->batcher.hasPending()) {
            if (auto payload = link->batcher.drain(uses.runtime.now())) {
                std::string batch = std::move(*payload);
                co_await uses.signals.deliverCandidates(link, std::move(batch));
            }
        }
    }
}

Task<void> PeerLinks::watchChannelOpen(std::shared_ptr<Link> link, int64_t timeout) {
    co_await uses.runtime.sleep(timeout);
    co_await checkChannelOpened(std::move(link));
}

Task<void> PeerLinks::checkChannelOpened(std::shared_ptr<Link> link) {
    if (!isCurrent(*link) || link->transport->isOpen()) {
        co_return;
    }
    log("channel to " + LiveRules::shortId(link->peer.deviceId) + " never opened");
    co_await uses.recovery.rebuild(std::move(link));
}

Task<void> PeerLinks::handleSignal(PeerSignal signal, std::shared_ptr<Link> link) {
    Outputs& outputs = uses.outputs;
    if (!isCurrent(*link)) {
        co_return;
    }
    const std::string peer = LiveRules::shortId(link->peer.deviceId);
    if (auto* candidate = std::get_if<PeerSignal::LocalCandidate>(&signal.value)) {
        if (auto type = LiveRules::candidateType(candidate->sdp)) {
            outputs.diagnostics.localCandidateTypes.insert(std::move(*type));
        }
        std::string line = CandidatePayload::line(candidate->mid, candidate->index, candidate->sdp);
        if (!link->descriptionSent) {
            link->heldCandidates.push_back(std::move(line));
        } else if (auto payload = link->batcher.add(std::move(line), uses.runtime.now())) {
            std::string batch = std::move(*payload);
            co_await uses.signals.deliverCandidates(link, std::move(batch));
        }
    } else if (const auto* state = std::get_if<PeerSignal::State>(&signal.value)) {
        switch (state->state) {
        case PeerState::signaling:
            break;
        case PeerState::connecting:
            if (outputs.diagnostics.provenPeers.empty()) {
                uses.status.set(ConnectionState::connecting);
            }
            break;
        case PeerState::connected:
            if (!anyProven()) {
                uses.status.set(ConnectionState::authenticating);
            }
            break;
        case PeerState::failed:
            if (link->proven()) {
                log("ICE gave up on " + peer);
                co_await uses.recovery.recover(link);
            } else if (!anyProven()) {
                uses.status.set(ConnectionState::failed);
            }
            break;
        }
    } else if (const auto* error = std::get_if<PeerSignal::GatheringError>(&signal.value)) {
        const std::string server = error->url.substr(0, error->url.find('?'));
        if (std::ranges::find(outputs.diagnostics.unreachableServers, server) ==
            outputs.diagnostics.unreachableServers.end()) {
            outputs.diagnostics.unreachableServers.push_back(server);
        }
        log("unreachable " + server);
    } else if (std::holds_alternative<PeerSignal::GatheringComplete>(signal.value)) {
        if (link->descriptionSent) {
            if (auto payload = link->batcher.flush()) {
                std::string batch = std::move(*payload);
                co_await uses.signals.deliverCandidates(link, std::move(batch));
            }
        }
    } else if (auto* frame = std::get_if<PeerSignal::Frame>(&signal.value)) {
        co_await uses.frames.receiveFrame(std::move(frame->bytes), link);
    } else if (std::holds_alternative<PeerSignal::ChannelOpen>(signal.value)) {
        link->channelOpenedAtMillis = uses.runtime.now();
        log("channel to " + peer + " open");
        uses.envelopes.send(
            LiveWire::SessionHello{.supportedProtocolVersions = uses.setup.supportedProtocolVersions,
                                   .fillGeometryKinds = FillCodec::extraReadableKinds,
                                   .supportsComments = true,
                                   .supportsIdeaRolls = true},
            *link);
        uses.proof.challenge(link);
        uint64_t nonce = 0;
        while (nonce == 0) {
            nonce = uses.runtime.randomWord();
        }
        uses.envelopes.send(LiveWire::LinkProbe{.nonce = nonce, .index = 0, .echo = false}, *link);
    } else if (std::holds_alternative<PeerSignal::ChannelClosed>(signal.value)) {
        log("channel to " + peer + " closed");
    } else if (const auto* backlog = std::get_if<PeerSignal::BufferedAmount>(&signal.value)) {
        uses.content.backlogChanged(*link, backlog->bytes);
    }
}

void PeerLinks::dropLink(const std::shared_ptr<Link>& link) {
    Outputs& outputs = uses.outputs;
    const std::string deviceId = link->peer.deviceId;
    link->close();
    uses.canvas.replace(outputs.canvas.forgetting(deviceId));
    if (isCurrent(*link)) {
        byDevice.erase(deviceId);
    }
    uses.rooms.forget(deviceId);
    outputs.diagnostics.peers = static_cast<int64_t>(byDevice.size());
    outputs.diagnostics.provenPeers = provenPeers();
    outputs.diagnosticsOut.send(outputs.diagnostics);
    uses.rooms.publishPeers();
}

void PeerLinks::refuseLink(const std::shared_ptr<Link>& link) {
    dropLink(link);
    if (byDevice.empty()) {
        uses.sessions.endSession();
    }
}

void PeerLinks::peerRefused(const std::shared_ptr<Link>& link, PeerRejection rejection) {
    Outputs& outputs = uses.outputs;
    outputs.diagnostics.state = ConnectionState::failed;
    outputs.diagnostics.rejection = rejection;
    outputs.diagnostics.failure = LiveFailure::peerRefused;
    outputs.diagnosticsOut.send(outputs.diagnostics);
    uses.rooms.publishPeers();
    refuseLink(link);
}

void PeerLinks::peerProved(const std::shared_ptr<Link>& link) {
    Outputs& outputs = uses.outputs;
    uses.heartbeats.start(link);
    uses.rooms.invite(*link);
    uses.note.refillRetries();
    uses.recovery.forgetRebuilds(link->peer.deviceId);
    outputs.diagnostics.state = ConnectionState::connected;
    outputs.diagnostics.rejection.reset();
    outputs.diagnostics.failure.reset();
    outputs.diagnostics.provenPeers = provenPeers();
    if (!outputs.diagnostics.connectedAtMillis) {
        outputs.diagnostics.connectedAtMillis = uses.runtime.now();
    }
    outputs.diagnosticsOut.send(outputs.diagnostics);
    uses.rooms.publishPeers();
    uses.outputs.report({UsageEvent::PeerProved{}});
    log(LiveRules::shortId(link->peer.deviceId) + " proved itself");
    link->tasks.push_back(uses.runtime.start(askPath(link)));
}

Task<void> PeerLinks::askPath(std::shared_ptr<Link> link) {
    recordPath(link, co_await link->transport->selectedPath());
}

void PeerLinks::recordPath(const std::shared_ptr<Link>& link, const std::optional<std::string>& path) {
    Outputs& outputs = uses.outputs;
    if (!path) {
        return;
    }
    const bool relayed = path->find("relay") != std::string::npos;
    link->relayedPath = relayed;
    uses.outputs.report({UsageEvent::Path{relayed}});
    outputs.diagnostics.selectedPath = *path;
    log("path to " + LiveRules::shortId(link->peer.deviceId) + ": " + *path);
    outputs.diagnosticsOut.send(outputs.diagnostics);
    uses.rooms.publishPeers();
}

std::vector<PeerIdentity> PeerLinks::provenPeers() const {
    std::vector<PeerIdentity> peers;
    for (const auto& [deviceId, link] : byDevice) {
        if (link->proven()) {
            peers.push_back(link->identity());
        }
    }
    return peers;
}

bool PeerLinks::anyProven() const {
    return std::ranges::any_of(byDevice, [](const auto& entry) { return entry.second->proven(); });
}

void PeerLinks::closeAll() {
    for (const auto& [deviceId, link] : byDevice) {
        link->close();
    }
    SessionCanvas remaining = uses.outputs.canvas;
    for (const auto& [deviceId, link] : byDevice) {
        remaining = remaining.forgetting(deviceId);
    }
    uses.canvas.replace(std::move(remaining));
    byDevice.clear();
}

} // namespace orvi::liveLinks
