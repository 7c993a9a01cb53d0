// The links themselves: making one with its jobs, its transport's events, which one is current,
// dropping one, and the offers and local descriptions sent on them.
#include "OrviCore/Live/CandidatePayload.h"
#include "OrviCore/Live/FillCodec.h"
#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksWindow.h"
#include "OrviLive/LiveRules.h"

#include <algorithm>

namespace orvi {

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

bool LiveLinks::isCurrent(const Link& link) const {
    const auto found = links.find(link.peer.deviceId);
    return found != links.end() && found->second.get() == &link;
}

std::shared_ptr<LiveLinks::Link> LiveLinks::makeLink(const LiveMember& peer,
                                                     std::shared_ptr<PeerTransport> transport,
                                                     std::optional<InviteLink> invite) {
    if (const auto existing = links.find(peer.deviceId); existing != links.end()) {
        if (transport) {
            transport->close();
        }
        return existing->second;
    }
    if (!transport) {
        IceConfiguration ice;
        if (current) {
            ice = current->ice;
        }
        if (avoidRelay) {
            ice.servers = withoutRelays(std::move(ice.servers));
        }
        transport = transports->makeTransport(ice, current && current->relayOnly);
    }
    auto link = std::make_shared<Link>(peer, std::move(transport), runtime->now());
    link->invite = std::move(invite);
    if (link->invite) {
        log("peer " + LiveRules::shortId(peer.deviceId) + " (cold invitation)");
    }
    links[peer.deviceId] = link;
    outputs.diagnostics.peers = static_cast<int64_t>(links.size());
    // The stream is taken before any job runs, so that no signal reported from here on is missed.
    AsyncStream<PeerSignal> signals = link->transport->signals();
    link->tasks.push_back(runtime->start(followSignals(std::move(signals), link)));
    link->tasks.push_back(runtime->start(flushCandidates(link)));
    link->tasks.push_back(runtime->start(
        watchChannelOpen(link, link->invite ? timing.inviteChannelOpenTimeout : timing.channelOpenTimeout)));
    return link;
}

Task<void> LiveLinks::followSignals(AsyncStream<PeerSignal> signals, std::shared_ptr<Link> link) {
    while (auto signal = co_await signals.next()) {
        co_await handleSignal(std::move(*signal), link);
    }
}

Task<void> LiveLinks::flushCandidates(std::shared_ptr<Link> link) {
    while (true) {
        co_await runtime->sleep(timing.candidateFlushTick);
        if (link->descriptionSent && link->batcher.hasPending()) {
            if (auto payload = link->batcher.drain(runtime->now())) {
                std::string batch = std::move(*payload);
                co_await deliverCandidates(link, std::move(batch));
            }
        }
    }
}

Task<void> LiveLinks::watchChannelOpen(std::shared_ptr<Link> link, int64_t timeout) {
    co_await runtime->sleep(timeout);
    co_await checkChannelOpened(std::move(link));
}

Task<void> LiveLinks::checkChannelOpened(std::shared_ptr<Link> link) {
    if (!isCurrent(*link) || link->transport->isOpen()) {
        co_return;
    }
    log("channel to " + LiveRules::shortId(link->peer.deviceId) + " never opened");
    co_await rebuild(std::move(link));
}

Task<void> LiveLinks::handleSignal(PeerSignal signal, std::shared_ptr<Link> link) {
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
        } else if (auto payload = link->batcher.add(std::move(line), runtime->now())) {
            std::string batch = std::move(*payload);
            co_await deliverCandidates(link, std::move(batch));
        }
    } else if (const auto* state = std::get_if<PeerSignal::State>(&signal.value)) {
        switch (state->state) {
        case PeerState::signaling:
            break;
        case PeerState::connecting:
            if (outputs.diagnostics.provenPeers.empty()) {
                setState(ConnectionState::connecting);
            }
            break;
        case PeerState::connected:
            if (!anyProven()) {
                setState(ConnectionState::authenticating);
            }
            break;
        case PeerState::failed:
            if (link->proven()) {
                log("ICE gave up on " + peer);
                co_await recover(link);
            } else if (!anyProven()) {
                setState(ConnectionState::failed);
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
                co_await deliverCandidates(link, std::move(batch));
            }
        }
    } else if (auto* frame = std::get_if<PeerSignal::Frame>(&signal.value)) {
        co_await receiveFrame(std::move(frame->bytes), link);
    } else if (std::holds_alternative<PeerSignal::ChannelOpen>(signal.value)) {
        link->channelOpenedAtMillis = runtime->now();
        log("channel to " + peer + " open");
        send(LiveWire::SessionHello{.supportedProtocolVersions = supportedProtocolVersions,
                                    .fillGeometryKinds = FillCodec::extraReadableKinds,
                                    .supportsComments = true,
                                    .supportsIdeaRolls = true},
             *link);
        challenge(link);
        uint64_t nonce = 0;
        while (nonce == 0) {
            nonce = runtime->randomWord();
        }
        send(LiveWire::LinkProbe{.nonce = nonce, .index = 0, .echo = false}, *link);
    } else if (std::holds_alternative<PeerSignal::ChannelClosed>(signal.value)) {
        log("channel to " + peer + " closed");
    } else if (const auto* backlog = std::get_if<PeerSignal::BufferedAmount>(&signal.value)) {
        content.backlogChanged(*link, backlog->bytes);
    }
}

void LiveLinks::dropLink(const std::shared_ptr<Link>& link) {
    const std::string deviceId = link->peer.deviceId;
    link->close();
    replaceCanvas(outputs.canvas.forgetting(deviceId));
    if (isCurrent(*link)) {
        links.erase(deviceId);
    }
    rooms.forget(deviceId);
    outputs.diagnostics.peers = static_cast<int64_t>(links.size());
    outputs.diagnostics.provenPeers = provenPeers();
    outputs.diagnosticsOut.send(outputs.diagnostics);
    publishPeers();
}

void LiveLinks::refuseLink(const std::shared_ptr<Link>& link) {
    dropLink(link);
    if (links.empty()) {
        endSession();
    }
}

Task<void> LiveLinks::offer(LiveMember member, LiveSession session) {
    const std::string& sessionId = session.sessionId;
    const std::string peer = LiveRules::shortId(member.deviceId);
    const auto sameSession = [&] { return current && current->session.sessionId == sessionId; };
    if (goodbyes.has(sessionId, member.deviceId) ||
        (!switchingWindowId.empty() && switchingWindowId != sessionId) || !sameSession()) {
        co_return;
    }
    const auto link = makeLink(member, nullptr, std::nullopt);
    if (window) {
        window->wake->ring();
    }
    auto made = co_await link->transport->makeOffer();
    if (!made) {
        log("could not make an offer");
        co_return;
    }
    link->descriptionSent = false;
    PeerDescription local = *made;
    const bool applied = co_await link->transport->setLocalDescription(std::move(local));
    if (!applied) {
        log("could not set our offer");
        co_return;
    }
    if (goodbyes.has(sessionId, member.deviceId)) {
        log(peer + " left while we gathered");
        dropLink(link);
        co_return;
    }
    if (!sameSession()) {
        co_return;
    }
    std::string noPrefix;
    const bool sent = co_await sendLocalDescription(link, std::move(made->sdp), session,
                                                    PeerDescription::Kind::offer, std::move(noPrefix));
    if (!sent && links.empty() && sameSession()) {
        negotiationFailed("could not offer to " + peer);
    }
}

Task<bool> LiveLinks::sendLocalDescription(std::shared_ptr<Link> link, std::string sdp, LiveSession session,
                                           PeerDescription::Kind kind, std::string prefix) {
    const std::string peer = LiveRules::shortId(link->peer.deviceId);
    if (!link->transport->gatheringComplete() && timing.descriptionGather >= 1) {
        for (int64_t waited = 0; waited < timing.descriptionGather && !link->transport->gatheringComplete();
             waited += timing.descriptionGatherTick) {
            co_await runtime->sleep(timing.descriptionGatherTick);
        }
    }
    if (!isCurrent(*link)) {
        log("their offer replaced ours to " + peer);
        co_return true;
    }
    const auto local = link->transport->localDescription();
    const std::string text = local ? local->sdp : sdp;
    if (kind == PeerDescription::Kind::offer) {
        link->offeredAtMillis = runtime->now();
        link->restartOffered = prefix == LiveRules::restartPrefix;
    }
    const SignalType type = kind == PeerDescription::Kind::offer ? SignalType::offer : SignalType::answer;
    std::string to = link->peer.deviceId;
    std::string payload = prefix + text;
    const bool posted = co_await deliverSignal(session, std::move(to), type, std::move(payload));
    link->descriptionSent = true;
    const auto carried = LiveRules::candidateCount(text);
    std::vector<std::string> follow;
    if (carried < static_cast<int64_t>(link->heldCandidates.size())) {
        follow.assign(link->heldCandidates.begin() + carried, link->heldCandidates.end());
    }
    link->heldCandidates.clear();
    log("description to " + peer + " carried " + std::to_string(carried) + " candidates, " +
        std::to_string(follow.size()) + " follow");
    if (posted && !follow.empty()) {
        std::string again = link->peer.deviceId;
        std::string candidates = CandidatePayload::encode(follow);
        co_await deliverSignal(std::move(session), std::move(again), SignalType::iceCandidate,
                               std::move(candidates));
        co_return true;
    }
    co_return posted;
}

void LiveLinks::peerRefused(const std::shared_ptr<Link>& link, PeerRejection rejection) {
    outputs.diagnostics.state = ConnectionState::failed;
    outputs.diagnostics.rejection = rejection;
    outputs.diagnostics.failure = LiveFailure::peerRefused;
    outputs.diagnosticsOut.send(outputs.diagnostics);
    publishPeers();
    refuseLink(link);
}

void LiveLinks::peerProved(const std::shared_ptr<Link>& link) {
    startHeartbeat(link);
    inviteToRoom(*link);
    retriesLeft = timing.ensureRetries;
    rebuilds.erase(link->peer.deviceId);
    outputs.diagnostics.state = ConnectionState::connected;
    outputs.diagnostics.rejection.reset();
    outputs.diagnostics.failure.reset();
    outputs.diagnostics.provenPeers = provenPeers();
    if (!outputs.diagnostics.connectedAtMillis) {
        outputs.diagnostics.connectedAtMillis = runtime->now();
    }
    outputs.diagnosticsOut.send(outputs.diagnostics);
    publishPeers();
    report({UsageEvent::PeerProved{}});
    log(LiveRules::shortId(link->peer.deviceId) + " proved itself");
    link->tasks.push_back(runtime->start(askPath(link)));
}

Task<void> LiveLinks::askPath(std::shared_ptr<Link> link) {
    recordPath(link, co_await link->transport->selectedPath());
}

void LiveLinks::recordPath(const std::shared_ptr<Link>& link, const std::optional<std::string>& path) {
    if (!path) {
        return;
    }
    const bool relayed = path->find("relay") != std::string::npos;
    link->relayedPath = relayed;
    report({UsageEvent::Path{relayed}});
    outputs.diagnostics.selectedPath = *path;
    log("path to " + LiveRules::shortId(link->peer.deviceId) + ": " + *path);
    outputs.diagnosticsOut.send(outputs.diagnostics);
    publishPeers();
}

} // namespace orvi
