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
#include "OrviLive/LiveGoodbyes.h"
#include "OrviLive/LiveHeartbeats.h"
#include "OrviLive/LiveInbound.h"
#include "OrviLive/LiveInvitationState.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveProof.h"
#include "OrviLive/LiveRooms.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveSignalDelivery.h"
#include "OrviLive/LiveTiming.h"
#include "OrviLive/PeerTransport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

struct LiveLinksTesting;

namespace liveLinks {
class Link;
class Window;
} // namespace liveLinks

// The engine of live co-drawing on one device: one peer link per other device on the open note,
// signalling through the host's service and room, peer proofs, live operations both ways, and what
// it knows published on its outputs. Every operation runs on the runtime's executor, one at a time;
// the host posts its calls there. Its jobs run on the same executor and come back to the engine for
// every change of its state.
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
    using SomebodyElseDraws = liveLinks::InvitationState::SomebodyElseDraws;
    // Stores a sticker image received whole from a peer (image id, bytes).
    using StoreImage = std::function<Task<void>(std::string imageId, std::vector<uint8_t> bytes)>;
    using UsageObserver = liveLinks::Outputs::UsageObserver;
    using HeldInviteAnswered = liveLinks::InvitationState::HeldInviteAnswered;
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
    AsyncStream<LiveDiagnostics> diagnosticsStream() { return outputs.diagnosticsStream(); }
    AsyncStream<LiveInbound> inboundStream() { return outputs.inboundStream(); }
    AsyncStream<std::set<std::string>> roomPeersStream() { return outputs.roomPeersStream(); }
    AsyncStream<std::vector<LivePeer>> commentPeersStream() { return outputs.commentPeersStream(); }
    AsyncStream<IncomingLiveComment> incomingCommentsStream() { return outputs.incomingCommentsStream(); }
    AsyncStream<IncomingIdeaRoll> incomingIdeaRollsStream() { return outputs.incomingIdeaRollsStream(); }
    AsyncStream<SessionCanvas> canvasStream() { return outputs.canvasStream(); }
    // The same canvases with the note they belong to, starting with the current one; a view of a
    // note sends its canvas again, so that its new follower has it.
    AsyncStream<NoteCanvas> noteCanvasStream() { return outputs.noteCanvasStream(lastViewedNoteId); }
    AsyncStream<RoomCommit> commitsStream() { return outputs.commitsStream(); }
    AsyncStream<std::vector<PeerIdentity>> peersStream() { return outputs.peersStream(); }

    // Snapshots.
    LiveDiagnostics currentDiagnostics() const { return outputs.diagnostics; }
    std::vector<LivePeer> currentCommentPeers() const { return outputs.commentPeers; }
    SessionCanvas currentCanvas() const { return outputs.canvas; }
    std::vector<PeerIdentity> currentPeers() const { return outputs.peers; }
    std::optional<std::string> currentSessionId() const;
    // The note the current session serves; none without one, or for a session of no note.
    std::optional<std::string> currentSessionNoteId() const;
    std::optional<std::string> activeRoomId() const { return rooms.activeId(); }
    const std::vector<uint32_t>& protocolVersions() const { return supportedProtocolVersions; }
    // The proven links' peers, in the order of the links.
    std::vector<PeerIdentity> provenPeers() const;

    // Observers.
    void setUsageObserver(UsageObserver observer) { outputs.usageObserver = std::move(observer); }
    void setStoreImage(StoreImage store) { storeImage = std::move(store); }

    // Following the note on screen: the host joins, views and leaves notes; the engine keeps,
    // switches or starts the live connection that serves it.
    void join(const std::string& conversationId, const std::string& noteId);
    void view(const std::string& noteId);
    void keepInvitationConnection(const std::string& noteId);
    void ensure(const std::string& conversationId, const std::string& noteId);
    Task<void> connect(std::string conversationId, std::string noteId);
    void startDiagnosticSession(std::string conversationId, std::optional<std::string> noteId,
                                std::optional<std::string> joinSessionId, bool relayOnly);
    void setDiagnosticSwitches(bool forgeSignatures, bool avoidRelay);
    void leave(const std::string& noteId, bool keepsWork);
    void leaveView(bool keepsWork);
    void stepOut();
    void enterBackground();
    void becomeActive();

    // Running a session: obtaining it, its negotiation window with the session sync, the offer rule
    // and the room follower.
    Task<void> openSession(std::string conversationId, std::optional<std::string> noteId,
                           std::optional<std::string> joinSessionId, std::optional<LiveSession> session,
                           bool relayOnly);
    Task<void> openWindow(LiveSession session);
    void trackWindowTask(Task<void> body);
    void considerOffering(const LiveMember& member, const std::shared_ptr<Window>& window, bool wasHereFirst);
    Task<void> offerIfStillSilent(LiveMember member, std::shared_ptr<Window> window);
    Task<void> followRoom(std::shared_ptr<Window> window);

    // Signals from both paths, applied one after another in arrival order.
    Task<void> applySignal(Signal signal, std::shared_ptr<Window> window);
    Task<void> dispatchSignal(Signal signal, std::shared_ptr<Window> window);
    Task<void> handleOffer(Signal signal, std::shared_ptr<Window> window);
    Task<void> answerRestart(std::shared_ptr<Link> link, std::string sdp, std::shared_ptr<Window> window);
    Task<void> handleBye(Signal signal, std::shared_ptr<Window> window);

    // Calls from outside the negotiation.
    Task<void> networkChanged(bool available);
    void nudged(const std::string& sessionId, const std::string& fromDeviceId);
    bool sendToProvenPeers(LiveWire::Envelope::OneOf_Payload payload) {
        return content.sendToProvenPeers(std::move(payload));
    }

    // Making links, their transports' events, offers and local descriptions.
    std::shared_ptr<Link> makeLink(const LiveMember& peer, std::shared_ptr<PeerTransport> transport,
                                   std::optional<InviteLink> invite);
    Task<void> handleSignal(PeerSignal signal, std::shared_ptr<Link> link);
    Task<void> checkChannelOpened(std::shared_ptr<Link> link);
    Task<void> offer(LiveMember member, LiveSession session);
    Task<bool> sendLocalDescription(std::shared_ptr<Link> link, std::string sdp, LiveSession session,
                                    PeerDescription::Kind kind, std::string prefix);

    // Recovery: heartbeats, ICE restarts, rebuilds, the signalling window lost and renewed, lingering
    // after the user left, and the retries of the note's connection.
    void startHeartbeat(const std::shared_ptr<Link>& link) { heartbeats.start(link); }
    Task<void> recover(std::shared_ptr<Link> link);
    Task<bool> restartIce(std::shared_ptr<Link> link);
    Task<bool> offerIceRestart(std::shared_ptr<Link> link);
    Task<void> rebuild(std::shared_ptr<Link> link);
    Task<void> askForRebuild(LiveMember peer, LiveSession session);
    void negotiationFailed(const std::string& line);
    Task<bool> renewWindow();
    void linger();
    void scheduleEnsureRetry(bool immediately);
    void lookSlowly(const std::string& conversationId, const std::string& noteId);

    // Content: stickers with their images, fills, restyles, room commits and the shared canvas.
    void placeSticker(const LivePlacement& placement, const std::optional<std::vector<uint8_t>>& imageBytes) {
        content.placeSticker(placement, imageBytes);
    }
    void withdrawSticker(const std::string& stickerId) { content.withdrawSticker(stickerId); }
    Task<void> shareFill(Fill fill) { return content.shareFill(std::move(fill)); }
    void withdrawFill(const std::string& fillId) { content.withdrawFill(fillId); }
    void shareStyle(const StyleEdit& edit) { content.shareStyle(edit); }
    void withdrawStyle(const std::string& editId) { content.withdrawStyle(editId); }
    void commitRoom(const std::set<std::string>& markIds, const std::set<std::string>& commentIds) {
        rooms.commit(markIds, commentIds);
    }
    void acknowledge(const std::set<std::string>& markIds);
    void forgetDeparted();

    // Live invitations: sending one once the user draws, awaiting its answer, and answering those
    // received, prepared ahead while the host shows them.
    Task<void> considerInviting(std::shared_ptr<Window> window);
    Task<void> invite(LiveSession session);
    Task<void> awaitInviteAnswer(std::shared_ptr<Link> link, std::string inviteId);
    void inviteAnswered(const std::string& inviteId);
    Task<void> pollInviteCandidates(std::shared_ptr<Link> link, std::string inviteId);
    void keepPrepared(const std::vector<std::string>& inviteIds);
    Task<void> prepareAnswer(std::string inviteId);
    void dropPrepared(const std::string& inviteId, const std::string& reason);
    // `answered` runs on `mainThread`, the host's main-thread executor.
    void setHeldInviteAnswered(HeldInviteAnswered answered, std::shared_ptr<Executor> mainThread);
    void answerHeldInvites();
    Task<std::optional<LiveInviteBootstrap>> answerPrepared(std::string inviteId);
    Task<bool> answerInvite(LiveInviteBootstrap bootstrap, std::optional<IceConfiguration> ice);
    // The session an invitation's bootstrap describes, with the inviter its only member.
    static LiveSession bootstrapSession(const LiveInviteBootstrap& bootstrap);

    // Sending to the peers in the room (comments, idea rolls) and to every proven peer (strokes).
    void sendComment(const std::string& commentId, const std::string& body, int64_t clientTimestampMillis,
                     const std::optional<std::set<std::string>>& toDevices) {
        rooms.sendComment(commentId, body, clientTimestampMillis, toDevices);
    }
    void sendIdeaRoll(const std::string& audience, int64_t index) { rooms.sendIdeaRoll(audience, index); }
    bool sendStroke(const LiveStrokeOperation& operation) { return content.sendStroke(operation); }
    // Whether some proven link has neither received the image nor is being sent it.
    bool needsImage(const std::string& imageId) const { return content.needsImage(imageId); }

    // Rooms over the links.
    void inviteToRoom(Link& link) { rooms.invite(link); }
    void receiveRoomInvite(const std::string& inviteRoomId, Link& link) {
        rooms.receiveInvite(inviteRoomId, link);
    }
    void leaveRoom(bool keepsWork) { rooms.leave(keepsWork); }
    void receiveRoomJoin(const LiveWire::RoomJoin& join, Link& link) { rooms.receiveJoin(join, link); }
    void receiveRoomLeave(const LiveWire::RoomLeave& leave, Link& link) { rooms.receiveLeave(leave, link); }
    void receiveRoomClosed(const LiveWire::RoomClosed& closed, Link& link) {
        rooms.receiveClosed(closed, link);
    }
    void receiveRoomCommitted(const LiveWire::RoomCommitted& committed, Link& link) {
        rooms.receiveCommitted(committed, link);
    }
    void receiveIdeaRoll(const LiveWire::IdeaRoll& roll, Link& link) { rooms.receiveIdeaRoll(roll, link); }
    void receiveComment(const LiveWire::LiveComment& comment, const LiveWire::Envelope& envelope,
                        Link& link) {
        rooms.receiveComment(comment, envelope, link);
    }
    void publishRoomPeers() { rooms.publishRoomPeers(); }
    void publishPeers() { rooms.publishPeers(); }

    // Links.
    // Closes the link and removes every trace of its peer from the live state.
    void dropLink(const std::shared_ptr<Link>& link);

    // Proof: each side challenges the other on a new channel and verifies the signed answer.
    void challenge(const std::shared_ptr<Link>& link) { proof.challenge(link); }
    void recordPath(const std::shared_ptr<Link>& link, const std::optional<std::string>& path);

    // One data-channel message of a link, admitted by its gate and dispatched.
    Task<void> receiveFrame(std::vector<uint8_t> bytes, std::shared_ptr<Link> link);

    // Ending.
    void endSession();
    void withdrawOutstandingInvite();

    // Signalling to one device: the room connection first, else the service within
    // `signalPostTimeout`. Candidates of an invitation's link go through the invitation service.
    Task<bool> deliverSignal(LiveSession session, std::string toDeviceId, SignalType type,
                             std::string payload) {
        return signals.deliver(std::move(session), std::move(toDeviceId), type, std::move(payload));
    }
    Task<void> deliverCandidates(std::shared_ptr<Link> link, std::string payload) {
        return signals.deliverCandidates(std::move(link), std::move(payload));
    }

    // Reports.
    void log(const std::string& line);
    void setState(ConnectionState state);
    void fail(LiveFailure failure);

    // Outgoing envelopes: stamped with the session, note, room, sender and the next sequence number.
    std::optional<LiveWire::Envelope> makeEnvelope(std::optional<LiveWire::Envelope::OneOf_Payload> payload) {
        return envelopes.make(std::move(payload));
    }
    bool send(LiveWire::Envelope::OneOf_Payload payload, Link& link) {
        return envelopes.send(std::move(payload), link);
    }

  private:
    friend struct LiveLinksTesting;

    // One step of the chain that applies signals in arrival order.
    struct ApplyStep;

    // The running job was cancelled: checked after calls that may have ended the session meanwhile.
    static Task<bool> cancelled();
    // Applies the signal after every signal that reached the engine before it.
    Task<void> applyInOrder(Signal signal, std::shared_ptr<Window> window);
    Task<void> applyAfter(std::shared_ptr<ApplyStep> predecessor, std::shared_ptr<ApplyStep> step,
                          Signal signal, std::shared_ptr<Window> window);
    Task<void> runEnsure(std::string conversationId, std::string noteId);
    Task<void> flushCandidates(std::shared_ptr<Link> link);
    Task<void> watchChannelOpen(std::shared_ptr<Link> link, int64_t timeout);
    Task<void> followSignals(AsyncStream<PeerSignal> signals, std::shared_ptr<Link> link);
    Task<void> delayedOffer(LiveMember member, std::shared_ptr<Window> window);
    Task<void> endInBackground(int64_t after);
    Task<void> lingerOn(int64_t lingerTime);
    Task<void> retryEnsure(int64_t wait, EnsureRequest request);
    Task<void> slowLooks(EnsureRequest request);
    Task<void> collectCandidates(AsyncStream<PeerSignal> signals,
                                 std::shared_ptr<std::vector<std::string>> into);
    Task<void> prepareAndAnswerHeld(std::string inviteId);
    Task<void> answerHeld(std::string inviteId, LiveInviteBootstrap bootstrap);
    Task<void> tellHost(std::string inviteId);
    Task<void> joinAndOpenWindow(LiveSession session);
    // Closes the transport and withdraws the invitation that could not be used.
    Task<void> abandonInvite(std::shared_ptr<PeerTransport> transport, std::string inviteId);
    // Resets the diagnostics for a new attempt, keeping the log, and tells the observers.
    void startAttempt(bool relayOnly);

    bool anyProven() const;
    // The link is the one `links` holds for its peer: jobs of a replaced link do nothing.
    bool isCurrent(const Link& link) const;
    // What follows the proof of the link's peer, and its refusal.
    void peerProved(const std::shared_ptr<Link>& link);
    void peerRefused(const std::shared_ptr<Link>& link, PeerRejection rejection);
    Task<void> askPath(std::shared_ptr<Link> link);
    void receiveHello(const LiveWire::SessionHello& hello, const std::shared_ptr<Link>& link);
    // Drops the link and ends the session when it was the last.
    void refuseLink(const std::shared_ptr<Link>& link);
    template <class Operation>
    void apply(const Operation& operation, const Link& carrier, const LiveWire::Envelope& envelope);
    void replaceCanvas(SessionCanvas next);
    // Sends the canvas as it stands, alone and with the note it belongs to.
    void publishCanvas();
    void report(const UsageEvent& event) const { outputs.report(event); }
    // The call the parts are given to tell whether a link is current.
    std::function<bool(const Link&)> isCurrentCall();
    // A stroke went out: the time the user started drawing, for the invitation it may bring.
    void startedDrawing();

    // Fixed at construction.
    Me me;
    std::shared_ptr<LiveSignaling> signaling;
    std::shared_ptr<LiveInviteSignaling> invites;
    std::shared_ptr<PeerSigner> signer;
    std::shared_ptr<PeerTransportFactory> transports;
    LiveTiming timing;
    std::shared_ptr<LiveRuntime> runtime;
    std::vector<uint32_t> supportedProtocolVersions;

    // Links and sessions.
    liveLinks::Links links;
    std::set<std::string> offered;
    std::map<std::string, int64_t> rebuilds;
    liveLinks::Goodbyes goodbyes;
    std::optional<Current> current;
    std::shared_ptr<Window> window;
    std::optional<IceConfiguration> cachedIce;
    bool signallingGone = false;
    std::string switchingWindowId;
    std::string sessionNoteId;
    std::optional<std::string> startingNoteId;
    std::string viewingNoteId;
    std::string lastViewedNoteId;
    bool foreground = true;
    int64_t steppedOutUntil = 0;
    int64_t leftAtMillis = 0;
    std::optional<EnsureRequest> lastEnsure;
    int64_t retriesLeft = 0;

    // Jobs.
    std::shared_ptr<Job> slowLookJob;
    std::shared_ptr<Job> job;
    std::shared_ptr<Job> ensureJob;
    std::shared_ptr<Job> retryJob;
    std::shared_ptr<Job> lingerJob;
    std::shared_ptr<Job> backgroundJob;
    std::vector<std::shared_ptr<Job>> windowTasks;
    std::shared_ptr<ApplyStep> applyTail;
    std::vector<std::shared_ptr<Job>> applyJobs; // the chain's jobs still running, for the destructor
    bool avoidRelay = false;

    // What the host is told, and where the invitations stand.
    liveLinks::Outputs outputs;
    liveLinks::InvitationState invitations;
    liveLinks::Envelopes envelopes;
    liveLinks::Rooms rooms;
    liveLinks::Proof proof;
    liveLinks::Content content;
    liveLinks::SignalDelivery signals;
    liveLinks::Heartbeats heartbeats;

    // Host hooks.
    StoreImage storeImage;
};

} // namespace orvi
