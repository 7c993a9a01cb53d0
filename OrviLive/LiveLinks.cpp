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
      note_({.setup = setup_,
             .runtime = *setup_.runtime,
             .timing = setup_.timing,
             .sessions = sessions_,
             .links = links_,
             .offers = offers_,
             .invitations = invitations_,
             .inviteAnswers = inviteAnswers_,
             .rooms = rooms_,
             .status = status_,
             .canvas = canvas_,
             .outputs = outputs_}),
      sessions_({.setup = setup_,
                 .runtime = *setup_.runtime,
                 .timing = setup_.timing,
                 .note = note_,
                 .links = links_,
                 .offers = offers_,
                 .incoming = incoming_,
                 .recovery = recovery_,
                 .invitations = invitations_,
                 .rooms = rooms_,
                 .status = status_,
                 .outputs = outputs_}),
      links_({.setup = setup_,
              .runtime = *setup_.runtime,
              .timing = setup_.timing,
              .sessions = sessions_,
              .note = note_,
              .recovery = recovery_,
              .proof = proof_,
              .heartbeats = heartbeats_,
              .frames = frames_,
              .content = content_,
              .signals = signals_,
              .envelopes = envelopes_,
              .rooms = rooms_,
              .status = status_,
              .canvas = canvas_,
              .outputs = outputs_}),
      offers_({.me = setup_.me,
               .runtime = *setup_.runtime,
               .timing = setup_.timing,
               .sessions = sessions_,
               .links = links_,
               .goodbyes = incoming_.goodbyes,
               .signals = signals_,
               .outputs = outputs_}),
      incoming_({.setup = setup_,
                 .runtime = *setup_.runtime,
                 .timing = setup_.timing,
                 .sessions = sessions_,
                 .links = links_,
                 .offers = offers_,
                 .recovery = recovery_,
                 .outputs = outputs_}),
      recovery_({.setup = setup_,
                 .runtime = *setup_.runtime,
                 .timing = setup_.timing,
                 .sessions = sessions_,
                 .links = links_,
                 .offers = offers_,
                 .note = note_,
                 .goodbyes = incoming_.goodbyes,
                 .signals = signals_,
                 .rooms = rooms_,
                 .status = status_,
                 .outputs = outputs_}),
      invitations_({.setup = setup_,
                    .runtime = *setup_.runtime,
                    .timing = setup_.timing,
                    .sessions = sessions_,
                    .links = links_,
                    .offers = offers_,
                    .signals = signals_,
                    .outputs = outputs_},
                   std::move(somebodyElseDraws)),
      inviteAnswers_({.setup = setup_,
                      .runtime = *setup_.runtime,
                      .timing = setup_.timing,
                      .sessions = sessions_,
                      .links = links_,
                      .offers = offers_,
                      .invitations = invitations_,
                      .rooms = rooms_,
                      .status = status_,
                      .outputs = outputs_,
                      .viewingNoteId = note_.viewingNoteId}),
      frames_({.runtime = *setup_.runtime,
               .versions = setup_.supportedProtocolVersions,
               .links = links_,
               .proof = proof_,
               .rooms = rooms_,
               .canvas = canvas_,
               .envelopes = envelopes_,
               .status = status_,
               .outputs = outputs_,
               .viewingNoteId = note_.viewingNoteId}),
      outputs_(std::move(logSink)), canvas_(outputs_, note_.lastViewedNoteId),
      envelopes_({setup_.me, sessions_.current, sessions_.sessionNoteId, note_.viewingNoteId,
                  setup_.supportedProtocolVersions, *setup_.runtime,
                  [this]() -> const std::string& { return rooms_.id; }},
                 outputs_),
      rooms_({links_.byDevice, sessions_.current, sessions_.sessionNoteId, note_.viewingNoteId},
             {[this](SessionCanvas next) { canvas_.replace(std::move(next)); }}, envelopes_, outputs_),
      status_(outputs_, rooms_),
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

} // namespace orvi
