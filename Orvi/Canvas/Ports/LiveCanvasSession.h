#pragma once

#include "Orvi/Domain/EntityID.h"
#include "OrviCore/Concurrency/AsyncStream.h"
#include "OrviCore/Drawing/CommentLimits.h"
#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/Fill.h"
#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Drawing/StyleEdit.h"
#include "OrviCore/Ideas/DrawingIdeas.h"
#include "OrviCore/Live/LiveOperations.h"
#include "OrviCore/Live/SessionCanvas.h"
#include "OrviLive/LiveInbound.h"

#include <QCoroTask>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

// The open canvas's view of the live room of its note: what it draws goes out, in the order it
// was drawn, and what the room sends comes back on streams of its own. Every call returns at once
// and fails never; main thread.
class LiveCanvasSession {
  public:
    virtual ~LiveCanvasSession() = default;

    virtual void join(const EntityID<ConversationKind>& conversationId, const EntityID<NoteKind>& noteId) = 0;
    virtual void leave(const EntityID<NoteKind>& noteId, bool keepsWork) = 0;
    // The stroke being drawn, a batch at a time.
    virtual void send(const LiveStrokeOperation& operation) = 0;
    virtual void placeSticker(const Sticker& sticker) = 0;
    virtual void withdrawSticker(const std::string& stickerId) = 0;
    virtual void placeFill(const Fill& fill) = 0;
    virtual void withdrawFill(const std::string& fillId) = 0;
    virtual void editStyle(const StyleEdit& edit) = 0;
    virtual void withdrawStyle(const std::string& editId) = 0;
    // The marks and comments a post took into the note.
    virtual void commit(const IdSet& markIds, const IdSet& commentIds) = 0;
    // Marks the opened note holds already leave the shared canvas.
    virtual void acknowledge(const IdSet& markIds) = 0;
    virtual void forgetDeparted() = 0;
    // The user leaves the canvas for a moment, for a picture source; the room is held for them.
    virtual void stepOut() = 0;

    // The live session and room the links are in; none until known.
    virtual std::optional<std::string> sessionID() const = 0;
    virtual std::optional<std::string> roomID() const = 0;

    // Each call subscribes anew. The state streams (canvas, peers, comment peers) keep the newest 64
    // values a slow reader has not taken; the event streams keep every one.
    virtual AsyncStream<SessionCanvas> canvasUpdates() = 0;
    virtual AsyncStream<std::vector<PeerIdentity>> peerUpdates() = 0;
    virtual AsyncStream<RoomCommit> roomCommits() = 0;
    virtual AsyncStream<std::vector<LivePeer>> commentPeers() = 0;
    virtual AsyncStream<IncomingLiveComment> incomingComments() = 0;
    // A comment for the room's comment-capable peers, or only for those devices when given.
    virtual void sendComment(const std::string& commentId, const std::string& body,
                             int64_t clientTimestampMillis,
                             const std::optional<std::set<std::string>>& recipientDevices) = 0;
    virtual AsyncStream<IncomingIdeaRoll> ideaRolls() = 0;
    // The idea the user rolled, as its place in the audience's list, so the peers land on it too.
    virtual void sendIdeaRoll(IdeaAudience audience, int64_t index) = 0;
    // The display names of the conversation's members by user id, from the cached list.
    virtual QCoro::Task<std::map<std::string, std::string>>
    participantNames(EntityID<ConversationKind> conversationId) = 0;
};

} // namespace orvi
