#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "Orvi/Canvas/Ports/NewNotePoster.h"
#include "Orvi/Domain/EntityID.h"
#include "OrviCore/Drawing/DrawingDraft.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <optional>
#include <string>

namespace orvi {

class CanvasDocument;
class CanvasFill;
class CanvasHand;
class CanvasImages;
class CanvasInk;
class CanvasLive;
class CanvasOpening;
class CanvasSetup;
class CanvasSharing;
class CanvasStarts;
class CanvasWriting;

// Posting the drawing and leaving the canvas: a new note goes to the poster, a contribution to the
// opened note; leaving keeps the draft or throws it away. Each is the work of its caller, which holds
// the model until it ends: a post outlives the screen in the scope of the service that posts. The
// canvas's conversation may close to the user while it is open; then nothing is sent, and what was
// drawn stays as a draft.
class CanvasPosting : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        CanvasDocument& document;
        const CanvasSetup& setup;
        const CanvasStarts& starts;
        const CanvasInk& ink;
        const CanvasHand& hand;
        CanvasWriting& text;
        CanvasFill& fills;
        const CanvasImages& images;
        const CanvasLive& live;
        CanvasOpening& opening;
        CanvasSharing& sharing;
    };

    explicit CanvasPosting(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    bool posting() const { return posting_; }
    // Whether there is something to send and somewhere to send it, with nothing under way that
    // would change it.
    bool canPost() const;
    const std::optional<NewNoteFailure>& postFailure() const { return postFailure_; }
    void dismissPostFailure() { assign(postFailure_, std::nullopt); }
    // A real photo (not a rendered paper) under a note that has no posted revision yet: something to
    // send even with nothing drawn.
    bool photoNotYetPosted() const;
    // Hands a new note's drawing to the poster once the running fill and the last save are done;
    // answers the conversation that received it. A failure keeps the draft and saving resumes.
    QCoro::Task<std::optional<EntityID<ConversationKind>>> post();
    // The service that posts this canvas, which holds a post that must outlive the screen; none
    // when the canvas has none to post with.
    PostKeeping* postKeeper() const;
    // Ends the canvas keeping the draft, after the running fill, with its last save written; when the
    // draft could not be written the canvas stays open with the failure in `saveError`.
    QCoro::Task<> leaveKeepingDraft();
    // Ends the canvas throwing the user's pending marks away, and the stored draft with them.
    QCoro::Task<> discardAndLeave();

    // The conversation the canvas draws in was closed to the user (a friend removed them, a group
    // let them go) while the canvas was open.
    bool conversationGone() const { return conversationGone_; }
    // Follows the conversation list until the canvas's conversation closes; once the canvas is open,
    // when its conversation is known. Starting it again while it runs changes nothing.
    void watchConversation();
    void endWork() { conversationWatch_.end(); }
    bool working() const { return !conversationWatch_.isIdle(); }

  private:
    // Ends the text being written and waits for a running fill, so both are part of what is posted.
    QCoro::Task<> settleForPost();
    // The hand-off begins once the last save is written, so the stored draft is what is posted.
    QCoro::Task<> beginHandOff();
    QCoro::Task<std::optional<EntityID<ConversationKind>>> postContribution();
    QCoro::Task<> withdrawPostedMarks(const DrawingDraft& posted, EntityID<NoteKind> noteID);
    std::optional<EntityID<ConversationKind>> conversation() const;
    QCoro::Task<> followConversation(EntityID<ConversationKind> conversation, CancellationToken token);

    Uses uses_;
    bool posting_ = false;
    std::optional<NewNoteFailure> postFailure_;
    bool conversationGone_ = false;
    TaskScope conversationWatch_;
};

} // namespace orvi
