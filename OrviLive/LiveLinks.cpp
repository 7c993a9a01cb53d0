#include "OrviLive/LiveLinks.h"

#include "OrviCore/Live/LiveProtocol.h"
#include "OrviLive/LiveLinksLink.h"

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
    : setup_{.me = std::move(me),
             .signaling = std::move(signaling),
             .signer = std::move(signer),
             .invites = std::move(invites),
             .transports = std::move(transports),
             .timing = timing,
             .runtime = std::move(runtime),
             .supportedProtocolVersions = spokenVersions(supportedProtocolVersions)},
      note_(*this), sessions_(*this), links_(*this), offers_(*this), incoming_(*this), recovery_(*this),
      invitations_(*this, std::move(somebodyElseDraws)), inviteAnswers_(*this), frames_(*this),
      outputs_(std::move(logSink)),
      envelopes_({setup_.me, sessions_.current, sessions_.sessionNoteId, note_.viewingNoteId,
                  setup_.supportedProtocolVersions, *setup_.runtime,
                  [this]() -> const std::string& { return rooms_.id; }},
                 outputs_),
      rooms_({links_.byDevice, sessions_.current, sessions_.sessionNoteId, note_.viewingNoteId},
             {[this](SessionCanvas next) { replaceCanvas(std::move(next)); }}, envelopes_, outputs_),
      proof_({setup_.me, sessions_.current, setup_.timing, *setup_.runtime, setup_.signer},
             {isCurrentCall(), [this](const std::shared_ptr<Link>& link) { links_.peerProved(link); },
              [this](const std::shared_ptr<Link>& link, PeerRejection rejection) {
                  links_.peerRefused(link, rejection);
              }},
             envelopes_, outputs_),
      content_({links_.byDevice, sessions_.current, note_.viewingNoteId, *setup_.runtime},
               {isCurrentCall(), [this] { invitations_.startedDrawing(); }}, envelopes_, outputs_,
               std::move(canSendVectorFills)),
      signals_({sessions_.current, setup_.signaling, setup_.invites, setup_.timing, *setup_.runtime},
               outputs_),
      heartbeats_(*setup_.runtime, setup_.timing,
                  {isCurrentCall(),
                   [this](std::shared_ptr<Link> link) { return recovery_.recover(std::move(link)); }},
                  envelopes_, outputs_) {}

std::function<bool(const LiveLinks::Link&)> LiveLinks::isCurrentCall() {
    return [this](const Link& link) { return links_.isCurrent(link); };
}

LiveLinks::~LiveLinks() {
    // Nothing of the engine's own jobs may run once it is gone.
    note_.cancelJobs();
    sessions_.cancelJobs();
    incoming_.cancelJobs();
    inviteAnswers_.cancelJobs();
    for (const auto& [deviceId, link] : links_.byDevice) {
        link->close();
    }
}

std::optional<std::string> LiveLinks::currentSessionId() const {
    if (!sessions_.current) {
        return std::nullopt;
    }
    return sessions_.current->session.sessionId;
}

std::optional<std::string> LiveLinks::currentSessionNoteId() const {
    if (!sessions_.current || sessions_.sessionNoteId.empty()) {
        return std::nullopt;
    }
    return sessions_.sessionNoteId;
}

void LiveLinks::setDiagnosticSwitches(bool forge, bool avoid) {
    proof_.forgeSignatures = forge;
    links_.avoidRelay = avoid;
}

void LiveLinks::replaceCanvas(SessionCanvas next) {
    if (next != outputs_.canvas) {
        outputs_.canvas = std::move(next);
        publishCanvas();
    }
}

void LiveLinks::acknowledge(const std::set<std::string>& markIds) {
    replaceCanvas(outputs_.canvas.acknowledging(markIds));
}

void LiveLinks::forgetDeparted() {
    std::set<std::string> connected;
    for (const auto& [deviceId, link] : links_.byDevice) {
        connected.insert(deviceId);
    }
    replaceCanvas(outputs_.canvas.forgettingDeparted(connected));
}

void LiveLinks::publishCanvas() {
    outputs_.sendCanvas(note_.lastViewedNoteId);
}

void LiveLinks::setState(ConnectionState state) {
    if (outputs_.diagnostics.state == state) {
        return;
    }
    outputs_.diagnostics.state = state;
    outputs_.diagnosticsOut.send(outputs_.diagnostics);
    publishPeers();
}

void LiveLinks::fail(LiveFailure failure) {
    report({UsageEvent::Failed{}});
    outputs_.diagnostics.state = ConnectionState::failed;
    outputs_.diagnostics.failure = failure;
    outputs_.diagnosticsOut.send(outputs_.diagnostics);
    publishPeers();
}

} // namespace orvi
