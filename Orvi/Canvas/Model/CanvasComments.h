#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "Orvi/Canvas/Model/CommentBubble.h"
#include "Orvi/Canvas/Ports/CommentStore.h"
#include "Orvi/Canvas/Ports/LiveCanvasSession.h"
#include "Orvi/Domain/EntityID.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

class CanvasLive;
class CanvasOpening;
class CanvasSetup;
class CanvasWriting;

// The problem of the last comment sent: the live room holds no more, or it could not be stored.
enum class CommentProblem { threadFull, failed };

// The comment thread of the note the canvas shows, kept in step with the comment store and, with a
// live session, with the room's comment peers and live comments.
class CanvasComments : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        const CanvasSetup& setup;
        const CanvasOpening& opening;
        CanvasLive& live;
        CanvasWriting& text;
    };

    explicit CanvasComments(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    // The note the comment thread belongs to.
    std::optional<EntityID<NoteKind>> commentNoteID() const;
    // Whether that note is on the server, so that comments on it go there.
    bool commentNotePosted() const;
    bool canComment() const { return canComment_; }
    // Whether a thread can be written now: there is a note for it.
    void refreshCanComment();
    const std::vector<NoteComment>& commentThread() const { return commentThread_; }
    // The read marker of the note, and the comments of others newer than it; none while open.
    int64_t commentReadAt() const { return commentReadAt_; }
    int64_t unseenCommentCount() const;
    const std::string& commentDraft() const { return commentDraft_; }
    // An edit of the draft clears the problem of the last send.
    void setCommentDraft(std::string text);
    const std::optional<CommentProblem>& commentProblem() const { return commentProblem_; }
    bool commentSending() const { return commentSending_; }
    // The room's devices with whether each takes comments.
    const std::vector<LivePeer>& commentPeers() const { return commentPeers_; }
    // One passing bubble per author of a live comment, by user id, while the thread is closed.
    const std::map<std::string, CommentBubble>& commentBubbles() const { return commentBubbles_; }
    // A room commit posted the live note.
    bool postedLiveNote() const { return postedLiveNote_; }
    // Follows the comment store's changes, and with a live session the room's comment peers and
    // live comments, until stopped; once while it runs.
    void startCommentWatch();
    void stopCommentWatch();
    bool watching() const { return watching_; }
    QCoro::Task<> reloadCommentThread();
    // Reads the thread again, as work of the part's own.
    void reloadThread() { tasks_.start(reloadCommentThread()); }
    // Posted notes are reconciled once; newcomers get the user's own live comments again.
    void commentPeersChanged(std::vector<LivePeer> peers);
    // A peer's comment, stored under the open note before it shows; one at a time, in the order
    // they came.
    void takeLiveComment(IncomingLiveComment comment);
    void showCommentBubble(const NoteComment& comment);
    // The open note's live comments are queued for the server once the note is posted.
    void releaseLiveComments();
    void liveNotePosted();
    static QCoro::Task<> dropLiveComments(std::shared_ptr<CommentStore> store, EntityID<NoteKind> noteId);
    // The thread over the drawing: opened only with a comment store and a note for it; opening
    // ends the text being written; opening and closing record the thread read.
    bool opensWithComments() const { return opensWithComments_; }
    void setOpensWithComments(bool opens) { assign(opensWithComments_, opens); }
    bool commentsOpen() const { return commentsOpen_; }
    void openComments();
    void closeComments();
    // Stores the draft as a comment, queued for the server once the note is posted; one at a time.
    void sendComment();
    // Sends again the comments the server refused for now.
    void retryBlockedComments();

    // Ends the part's work, waiting for it: for the model, while every part still stands.
    void endWork();
    bool working() const { return !tasks_.isIdle() || !watches_.isIdle() || !bubbles_.isIdle(); }

  private:
    static QCoro::Task<> markThreadRead(std::shared_ptr<CommentStore> store, EntityID<NoteKind> noteId);
    QCoro::Task<> fileComment(std::shared_ptr<CommentStore> store, NoteComment comment, bool queued);
    QCoro::Task<> receiveLiveComments();
    QCoro::Task<> receiveLiveComment(IncomingLiveComment comment);
    // The conversation of the note the thread belongs to, when the canvas knows it.
    std::optional<EntityID<ConversationKind>> commentConversationID() const;
    void reconcileOnce(const EntityID<NoteKind>& noteId, const EntityID<ConversationKind>& conversationId);
    static QCoro::Task<> reconcileComments(std::shared_ptr<CommentStore> store,
                                           EntityID<ConversationKind> conversationId,
                                           EntityID<NoteKind> noteId);
    static QCoro::Task<> queueLiveComments(std::shared_ptr<CommentStore> store, EntityID<NoteKind> noteId);
    static QCoro::Task<> replayComments(std::shared_ptr<CommentStore> store,
                                        std::shared_ptr<LiveCanvasSession> live, EntityID<NoteKind> noteId,
                                        std::string deviceId, std::set<std::string> devices);
    QCoro::Task<> hideCommentBubble(std::string author, std::string commentId, CancellationToken token);

    Uses uses_;
    bool canComment_ = false;
    bool opensWithComments_ = false;
    bool commentsOpen_ = false;
    std::vector<NoteComment> commentThread_;
    int64_t commentReadAt_ = 0;
    std::string commentDraft_;
    std::optional<CommentProblem> commentProblem_;
    bool commentSending_ = false;
    bool watching_ = false;
    // The room's comment peers and live comments, followed beside the store. A job cancelled on the
    // main thread, where they run, resumes no more.
    std::vector<std::shared_ptr<Job>> commentRoomTasks_;
    // The peers' comments not stored yet, and whether they are being stored.
    std::deque<IncomingLiveComment> incomingComments_;
    bool receivingComments_ = false;
    std::vector<LivePeer> commentPeers_;
    std::map<std::string, CommentBubble> commentBubbles_;
    IdSet commentsReconciled_;
    std::set<std::string> commentsReplayedTo_;
    bool postedLiveNote_ = false;
    // The watch of the comment store, replaced when it is stopped.
    TaskScope watches_;
    // The bubbles' times on screen, replaced when the thread opens or the watch stops.
    TaskScope bubbles_;
    TaskScope tasks_;
};

} // namespace orvi
