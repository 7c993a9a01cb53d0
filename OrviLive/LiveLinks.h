#pragma once

#include "OrviCore/Concurrency/AsyncStream.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Drawing/Fill.h"
#include "OrviCore/Drawing/StyleEdit.h"
#include "OrviCore/Live/LiveInvite.h"
#include "OrviCore/Live/LiveInviteSignaling.h"
#include "OrviCore/Live/LiveOperations.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviCore/Live/LiveSignaling.h"
#include "OrviCore/Live/PeerSigner.h"
#include "OrviCore/Live/SessionCanvas.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"
#include "OrviLive/LiveContent.h"
#include "OrviLive/LiveDiagnostics.h"
#include "OrviLive/LiveEnvelopes.h"
#include "OrviLive/LiveFrames.h"
#include "OrviLive/LiveHeartbeats.h"
#include "OrviLive/LiveInbound.h"
#include "OrviLive/LiveIncomingSignals.h"
#include "OrviLive/LiveInvitations.h"
#include "OrviLive/LiveInviteAnswers.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveLinksSetup.h"
#include "OrviLive/LiveNoteFollowing.h"
#include "OrviLive/LiveOffers.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LivePeerLinks.h"
#include "OrviLive/LiveProof.h"
#include "OrviLive/LiveRecovery.h"
#include "OrviLive/LiveRooms.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveSessions.h"
#include "OrviLive/LiveSharedCanvas.h"
#include "OrviLive/LiveSignalDelivery.h"
#include "OrviLive/LiveStatus.h"
#include "OrviLive/LiveTiming.h"
#include "OrviLive/PeerTransport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

// The engine of live co-drawing on one device: one peer link per other device on the open note,
// signalling through the host's service and room, peer proofs, live operations both ways, and what
// it knows published on its outputs. Every operation runs on the runtime's executor, one at a time;
// the host posts its calls there. Its jobs run on the same executor and come back to the engine for
// every change of its state. The engine is the composition of its parts, one concern apiece, each
// given the few others it works with when it is made; the engine routes the host's calls to them.
class LiveLinks {
  public:
    using Me = liveLinks::Me;
    using Current = liveLinks::Current;
    using NoteCanvas = liveLinks::NoteCanvas;
    using EnsureRequest = liveLinks::EnsureRequest;
    using InviteLink = liveLinks::InviteLink;
    using OutstandingInvite = liveLinks::OutstandingInvite;
    using PreparedInvite = liveLinks::PreparedInvite;
    using UsageEvent = liveLinks::UsageEvent;

    using Link = liveLinks::Link;
    using Window = liveLinks::Window;

    using CanSendVectorFills = liveLinks::Content::CanSendVectorFills;
    using SomebodyElseDraws = liveLinks::Invitations::SomebodyElseDraws;
    using StoreImage = liveLinks::Frames::StoreImage;
    using UsageObserver = liveLinks::Outputs::UsageObserver;
    using HeldInviteAnswered = liveLinks::InviteAnswers::HeldInviteAnswered;
    // Where log lines go besides the diagnostics: the app's "app.orvi.live" category.
    using LogSink = liveLinks::Outputs::LogSink;

    LiveLinks(Me me, std::shared_ptr<LiveSignaling> signaling, std::shared_ptr<PeerSigner> signer,
              std::shared_ptr<LiveInviteSignaling> invites, std::shared_ptr<PeerTransportFactory> transports,
              LiveTiming timing, CanSendVectorFills canSendVectorFills, SomebodyElseDraws somebodyElseDraws,
              std::vector<uint32_t> supportedProtocolVersions, std::shared_ptr<LiveRuntime> runtime,
              LogSink logSink);
    ~LiveLinks();
    LiveLinks(const LiveLinks&) = delete;
    LiveLinks& operator=(const LiveLinks&) = delete;

    // Outputs: state streams keep the newest 64 values, event streams every value. The state streams
    // of diagnostics, comment peers, canvas and peers start with the current value.
    AsyncStream<LiveDiagnostics> diagnosticsStream() { return outputs_.diagnosticsStream(); }
    AsyncStream<LiveInbound> inboundStream() { return outputs_.inboundStream(); }
    AsyncStream<std::set<std::string>> roomPeersStream() { return outputs_.roomPeersStream(); }
    AsyncStream<std::vector<LivePeer>> commentPeersStream() { return outputs_.commentPeersStream(); }
    AsyncStream<IncomingLiveComment> incomingCommentsStream() { return outputs_.incomingCommentsStream(); }
    AsyncStream<IncomingIdeaRoll> incomingIdeaRollsStream() { return outputs_.incomingIdeaRollsStream(); }
    AsyncStream<SessionCanvas> canvasStream() { return outputs_.canvasStream(); }
    // The same canvases with the note they belong to, starting with the current one; a view of a
    // note sends its canvas again, so that its new follower has it.
    AsyncStream<NoteCanvas> noteCanvasStream() { return outputs_.noteCanvasStream(note_.lastViewedNoteId); }
    AsyncStream<RoomCommit> commitsStream() { return outputs_.commitsStream(); }
    AsyncStream<std::vector<PeerIdentity>> peersStream() { return outputs_.peersStream(); }

    // Snapshots.
    LiveDiagnostics currentDiagnostics() const { return outputs_.diagnostics; }
    std::vector<LivePeer> currentCommentPeers() const { return outputs_.commentPeers; }
    SessionCanvas currentCanvas() const { return outputs_.canvas; }
    std::vector<PeerIdentity> currentPeers() const { return outputs_.peers; }
    std::optional<std::string> currentSessionId() const;
    // The note the current session serves; none without one, or for a session of no note.
    std::optional<std::string> currentSessionNoteId() const;
    std::optional<std::string> activeRoomId() const { return rooms_.activeId(); }
    const std::vector<uint32_t>& protocolVersions() const { return setup_.supportedProtocolVersions; }
    // The proven links' peers, in the order of the links.
    std::vector<PeerIdentity> provenPeers() const { return links_.provenPeers(); }

    // Observers.
    void setUsageObserver(UsageObserver observer) { outputs_.usageObserver = std::move(observer); }
    void setStoreImage(StoreImage store) { frames_.setStoreImage(std::move(store)); }

    // Following the note on screen: the host joins, views and leaves notes; the engine keeps,
    // switches or starts the live connection that serves it.
    void join(const std::string& conversationId, const std::string& noteId) {
        note_.join(conversationId, noteId);
    }
    void view(const std::string& noteId) { note_.view(noteId); }
    Task<void> connect(std::string conversationId, std::string noteId) {
        return note_.connect(std::move(conversationId), std::move(noteId));
    }
    void startDiagnosticSession(std::string conversationId, std::optional<std::string> noteId,
                                std::optional<std::string> joinSessionId, bool relayOnly) {
        note_.startDiagnosticSession(std::move(conversationId), std::move(noteId), std::move(joinSessionId),
                                     relayOnly);
    }
    void setDiagnosticSwitches(bool forgeSignatures, bool avoidRelay);
    void leave(const std::string& noteId, bool keepsWork) { note_.leave(noteId, keepsWork); }
    void stepOut() { note_.stepOut(); }
    void enterBackground() { note_.enterBackground(); }
    void becomeActive() { note_.becomeActive(); }

    // Calls from outside the negotiation.
    Task<void> networkChanged(bool available) { return recovery_.networkChanged(available); }
    void nudged(const std::string& sessionId, const std::string& fromDeviceId) {
        incoming_.nudged(sessionId, fromDeviceId);
    }
    bool sendToProvenPeers(LiveWire::Envelope::OneOf_Payload payload) {
        return content_.sendToProvenPeers(std::move(payload));
    }
    std::shared_ptr<Link> makeLink(const LiveMember& peer, std::shared_ptr<PeerTransport> transport,
                                   std::optional<InviteLink> invite) {
        return links_.makeLink(peer, std::move(transport), std::move(invite));
    }
    // One data-channel message of a link, admitted by its gate and dispatched.
    Task<void> receiveFrame(std::vector<uint8_t> bytes, std::shared_ptr<Link> link) {
        return frames_.receiveFrame(std::move(bytes), std::move(link));
    }

    // Content: stickers with their images, fills, restyles, room commits and the shared canvas.
    void placeSticker(const LivePlacement& placement, const std::optional<std::vector<uint8_t>>& imageBytes) {
        content_.placeSticker(placement, imageBytes);
    }
    void withdrawSticker(const std::string& stickerId) { content_.withdrawSticker(stickerId); }
    Task<void> shareFill(Fill fill) { return content_.shareFill(std::move(fill)); }
    void withdrawFill(const std::string& fillId) { content_.withdrawFill(fillId); }
    void shareStyle(const StyleEdit& edit) { content_.shareStyle(edit); }
    void withdrawStyle(const std::string& editId) { content_.withdrawStyle(editId); }
    void commitRoom(const std::set<std::string>& markIds, const std::set<std::string>& commentIds) {
        rooms_.commit(markIds, commentIds);
    }
    void acknowledge(const std::set<std::string>& markIds) { canvas_.acknowledge(markIds); }
    void forgetDeparted() { canvas_.forgetDeparted(links_.byDevice); }

    // Live invitations: sending one once the user draws, awaiting its answer, and answering those
    // received, prepared ahead while the host shows them.
    void inviteAnswered(const std::string& inviteId) { invitations_.inviteAnswered(inviteId); }
    void keepPrepared(const std::vector<std::string>& inviteIds) { inviteAnswers_.keepPrepared(inviteIds); }
    // `answered` runs on `mainThread`, the host's main-thread executor.
    void setHeldInviteAnswered(HeldInviteAnswered answered, std::shared_ptr<Executor> mainThread) {
        inviteAnswers_.setHeldInviteAnswered(std::move(answered), std::move(mainThread));
    }
    Task<std::optional<LiveInviteBootstrap>> answerPrepared(std::string inviteId) {
        return inviteAnswers_.answerPrepared(std::move(inviteId));
    }
    Task<bool> answerInvite(LiveInviteBootstrap bootstrap, std::optional<IceConfiguration> ice) {
        return inviteAnswers_.answerInvite(std::move(bootstrap), std::move(ice));
    }

    // Sending to the peers in the room (comments, idea rolls) and to every proven peer (strokes).
    void sendComment(const std::string& commentId, const std::string& body, int64_t clientTimestampMillis,
                     const std::optional<std::set<std::string>>& toDevices) {
        rooms_.sendComment(commentId, body, clientTimestampMillis, toDevices);
    }
    void sendIdeaRoll(const std::string& audience, int64_t index) { rooms_.sendIdeaRoll(audience, index); }
    bool sendStroke(const LiveStrokeOperation& operation) { return content_.sendStroke(operation); }
    // Whether some proven link has neither received the image nor is being sent it.
    bool needsImage(const std::string& imageId) const { return content_.needsImage(imageId); }

    // Ends the session, its links and the jobs of the note's connection.
    void endSession() { sessions_.endSession(); }

    // The parts, for the tests of each.
    const liveLinks::Setup& setup() const { return setup_; }
    liveLinks::NoteFollowing& note() { return note_; }
    liveLinks::Sessions& sessions() { return sessions_; }
    liveLinks::PeerLinks& links() { return links_; }
    liveLinks::Offers& offers() { return offers_; }
    liveLinks::IncomingSignals& incoming() { return incoming_; }
    liveLinks::Recovery& recovery() { return recovery_; }
    liveLinks::Invitations& invitations() { return invitations_; }
    liveLinks::InviteAnswers& inviteAnswers() { return inviteAnswers_; }
    liveLinks::Outputs& outputs() { return outputs_; }
    liveLinks::Envelopes& envelopes() { return envelopes_; }
    liveLinks::Rooms& rooms() { return rooms_; }
    liveLinks::Status& status() { return status_; }
    liveLinks::Proof& proof() { return proof_; }
    liveLinks::SignalDelivery& signals() { return signals_; }
    liveLinks::Heartbeats& heartbeats() { return heartbeats_; }

  private:
    // The call the parts are given to tell whether a link is current.
    std::function<bool(const Link&)> isCurrentCall();

    const liveLinks::Setup setup_;

    // The parts, each made with the others it works with: a part may be given one declared after
    // it, which it reaches only once the engine runs.
    liveLinks::NoteFollowing note_;
    liveLinks::Sessions sessions_;
    liveLinks::PeerLinks links_;
    liveLinks::Offers offers_;
    liveLinks::IncomingSignals incoming_;
    liveLinks::Recovery recovery_;
    liveLinks::Invitations invitations_;
    liveLinks::InviteAnswers inviteAnswers_;
    liveLinks::Frames frames_;

    // What the host is told, and the parts given only what they read of the others and may ask of them.
    liveLinks::Outputs outputs_;
    liveLinks::SharedCanvas canvas_;
    liveLinks::Envelopes envelopes_;
    liveLinks::Rooms rooms_;
    liveLinks::Status status_;
    liveLinks::Proof proof_;
    liveLinks::Content content_;
    liveLinks::SignalDelivery signals_;
    liveLinks::Heartbeats heartbeats_;
};

} // namespace orvi
