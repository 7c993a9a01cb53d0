#include "OrviLive/LiveLinks.h"

#include "OrviCore/Live/LiveProtocol.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksWindow.h"

#include <algorithm>

namespace orvi {

namespace {

// The given versions this build speaks, first occurrences in their order; the current version when
// none is left.
std::vector<uint32_t> spokenVersions(const std::vector<uint32_t>& given) {
    std::vector<uint32_t> kept;
    for (const uint32_t version : given) {
        const bool supported = std::ranges::find(LiveProtocol::supportedVersions, version) !=
                               LiveProtocol::supportedVersions.end();
        if (supported && std::ranges::find(kept, version) == kept.end()) {
            kept.push_back(version);
        }
    }
    if (kept.empty()) {
        kept.push_back(LiveProtocol::version);
    }
    return kept;
}

} // namespace

LiveLinks::LiveLinks(Me me, std::shared_ptr<LiveSignaling> signaling, std::shared_ptr<PeerSigner> signer,
                     std::shared_ptr<LiveInviteSignaling> invites,
                     std::shared_ptr<PeerTransportFactory> transports, LiveTiming timing,
                     CanSendVectorFills canSendVectorFills, SomebodyElseDraws somebodyElseDraws,
                     std::vector<uint32_t> supportedProtocolVersions, std::shared_ptr<LiveRuntime> runtime,
                     LogSink logSink)
    : me(std::move(me)), signaling(std::move(signaling)), invites(std::move(invites)),
      signer(std::move(signer)), transports(std::move(transports)), timing(timing),
      runtime(std::move(runtime)), supportedProtocolVersions(spokenVersions(supportedProtocolVersions)),
      retriesLeft(timing.ensureRetries), outputs(std::move(logSink)),
      invitations(std::move(somebodyElseDraws)),
      envelopes({this->me, current, sessionNoteId, viewingNoteId, this->supportedProtocolVersions,
                 *this->runtime, [this]() -> const std::string& { return rooms.id; }},
                outputs),
      rooms({links, current, sessionNoteId, viewingNoteId},
            {[this](SessionCanvas next) { replaceCanvas(std::move(next)); }}, envelopes, outputs),
      proof({this->me, current, this->timing, *this->runtime, this->signer},
            {isCurrentCall(), [this](const std::shared_ptr<Link>& link) { peerProved(link); },
             [this](const std::shared_ptr<Link>& link, PeerRejection rejection) {
                 peerRefused(link, rejection);
             }},
            envelopes, outputs),
      content({links, current, viewingNoteId, *this->runtime},
              {isCurrentCall(), [this] { startedDrawing(); }}, envelopes, outputs,
              std::move(canSendVectorFills)),
      signals({current, this->signaling, this->invites, this->timing, *this->runtime}, outputs),
      heartbeats(*this->runtime, this->timing,
                 {isCurrentCall(), [this](std::shared_ptr<Link> link) { return recover(std::move(link)); }},
                 envelopes, outputs) {}

std::function<bool(const LiveLinks::Link&)> LiveLinks::isCurrentCall() {
    return [this](const Link& link) { return isCurrent(link); };
}

void LiveLinks::startedDrawing() {
    if (invitations.drawingSinceMillis == 0) {
        invitations.drawingSinceMillis = runtime->now();
    }
}

LiveLinks::~LiveLinks() {
    // Nothing of the engine's own jobs may run once it is gone.
    for (const auto* owned : {&slowLookJob, &job, &ensureJob, &retryJob, &lingerJob, &backgroundJob}) {
        if (*owned) {
            (*owned)->cancel();
        }
    }
    for (const auto* tasks : {&windowTasks, &applyJobs}) {
        for (const auto& task : *tasks) {
            task->cancel();
        }
    }
    for (const auto& [deviceId, link] : links) {
        link->close();
    }
}

std::optional<std::string> LiveLinks::currentSessionId() const {
    if (!current) {
        return std::nullopt;
    }
    return current->session.sessionId;
}

std::optional<std::string> LiveLinks::currentSessionNoteId() const {
    if (!current || sessionNoteId.empty()) {
        return std::nullopt;
    }
    return sessionNoteId;
}

std::vector<PeerIdentity> LiveLinks::provenPeers() const {
    std::vector<PeerIdentity> peers;
    for (const auto& [deviceId, link] : links) {
        if (link->proven()) {
            peers.push_back(link->identity());
        }
    }
    return peers;
}

bool LiveLinks::anyProven() const {
    return std::ranges::any_of(links, [](const auto& entry) { return entry.second->proven(); });
}

void LiveLinks::replaceCanvas(SessionCanvas next) {
    if (next != outputs.canvas) {
        outputs.canvas = std::move(next);
        publishCanvas();
    }
}

void LiveLinks::acknowledge(const std::set<std::string>& markIds) {
    replaceCanvas(outputs.canvas.acknowledging(markIds));
}

void LiveLinks::forgetDeparted() {
    std::set<std::string> connected;
    for (const auto& [deviceId, link] : links) {
        connected.insert(deviceId);
    }
    replaceCanvas(outputs.canvas.forgettingDeparted(connected));
}

void LiveLinks::publishCanvas() {
    outputs.sendCanvas(lastViewedNoteId);
}

void LiveLinks::log(const std::string& line) {
    outputs.log(line);
}

void LiveLinks::setState(ConnectionState state) {
    if (outputs.diagnostics.state == state) {
        return;
    }
    outputs.diagnostics.state = state;
    outputs.diagnosticsOut.send(outputs.diagnostics);
    publishPeers();
}

void LiveLinks::fail(LiveFailure failure) {
    report({UsageEvent::Failed{}});
    outputs.diagnostics.state = ConnectionState::failed;
    outputs.diagnostics.failure = failure;
    outputs.diagnosticsOut.send(outputs.diagnostics);
    publishPeers();
}

} // namespace orvi
