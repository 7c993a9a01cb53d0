#include "Orvi/Canvas/Model/CanvasPosting.h"

#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasFill.h"
#include "Orvi/Canvas/Model/CanvasHand.h"
#include "Orvi/Canvas/Model/CanvasImages.h"
#include "Orvi/Canvas/Model/CanvasInk.h"
#include "Orvi/Canvas/Model/CanvasLive.h"
#include "Orvi/Canvas/Model/CanvasOpening.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasSharing.h"
#include "Orvi/Canvas/Model/CanvasStarts.h"
#include "Orvi/Canvas/Model/CanvasWriting.h"
#include "Orvi/Canvas/Model/DraftComposite.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Usage/UsageKeys.h"

#include <algorithm>

namespace orvi {

PostKeeping* CanvasPosting::postKeeper() const {
    // As `post` chooses: a drawing on a note is a contribution, any other a new note.
    if (uses_.setup.target().note()) {
        return uses_.setup.services().contributions.get();
    }
    return uses_.setup.services().poster.get();
}

bool CanvasPosting::photoNotYetPosted() const {
    const auto* photo = uses_.document.draft().background.photo();
    return photo && !photo->isPaper && (!uses_.opening.note() || uses_.opening.note()->currentSequence == 0);
}

QCoro::Task<> CanvasPosting::settleForPost() {
    uses_.text.finishWriting();
    co_await uses_.fills.fillEnded();
}

QCoro::Task<> CanvasPosting::beginHandOff() {
    assign(posting_, true);
    assign(postFailure_, std::nullopt);
    uses_.document.scheduleDraftSave();
    co_await uses_.document.draftsWritten();
}

bool CanvasPosting::canPost() const {
    Q_ASSERT(onCanvasThread());
    const auto& target = uses_.setup.target();
    const auto& services = uses_.setup.services();
    bool canSend = (target.conversation() || target.peer()) ? services.poster != nullptr
                   : target.note()                          ? services.contributions != nullptr
                                                            : false;
    if (!canSend || conversationGone_ || !uses_.document.loaded() || uses_.starts.choosingStart() ||
        posting_ || uses_.ink.drawingLine()) {
        return false;
    }
    if (!uses_.document.draft().hasUnsavedWork() && !photoNotYetPosted() && !uses_.hand.activeSticker() &&
        uses_.live.remoteMarksForDraft().empty() && uses_.live.remoteMarksInProgress().empty()) {
        return false;
    }
    return !target.note() || uses_.opening.note().has_value();
}

QCoro::Task<std::optional<EntityID<ConversationKind>>> CanvasPosting::post() {
    Q_ASSERT(onCanvasThread());
    if (!canPost()) {
        co_return std::nullopt;
    }
    if (uses_.setup.target().note()) {
        co_return co_await postContribution();
    }
    if (!uses_.setup.services().poster) {
        co_return std::nullopt;
    }
    co_await settleForPost();
    auto posted = uses_.live.adoptRoomCommit();
    if (!posted.hasUnsavedWork() && !photoNotYetPosted()) {
        co_return std::nullopt;
    }
    auto hold = uses_.setup.services().freshNote;
    auto freshNote = hold ? hold->note() : std::nullopt;
    if (uses_.setup.usage()) {
        uses_.setup.usage()->notePosted(!freshNote);
    }
    co_await beginHandOff();
    uses_.document.setLeft(true);
    auto poster = uses_.setup.services().poster;
    auto target = uses_.setup.target();
    auto handedNote = freshNote;
    auto result = co_await poster->post(posted, std::move(target), std::move(handedNote));
    assign(posting_, false);
    if (!result) {
        uses_.document.setLeft(false);
        assign(postFailure_, poster->failedAttempt(uses_.setup.draftKey()));
        co_return std::nullopt;
    }
    auto noteID = freshNote.value_or("");
    co_await withdrawPostedMarks(posted, std::move(noteID));
    if (hold) {
        hold->end(freshNote.has_value());
    }
    co_return result;
}

QCoro::Task<> CanvasPosting::withdrawPostedMarks(const DrawingDraft& posted, EntityID<NoteKind> noteID) {
    IdSet marks;
    for (const auto& mark : posted.pending()) {
        marks.insert(mark.id());
    }
    IdSet comments;
    if (auto store = uses_.setup.services().comments) {
        comments = co_await store->capturedCommentIDs(std::move(noteID));
    }
    uses_.sharing.withdrawSharedMarks(marks, comments);
}

QCoro::Task<std::optional<EntityID<ConversationKind>>> CanvasPosting::postContribution() {
    auto contributions = uses_.setup.services().contributions;
    if (!contributions || !uses_.opening.note()) {
        co_return std::nullopt;
    }
    co_await settleForPost();
    auto posted = uses_.live.adoptRoomCommit();
    // A background photo alone is no contribution.
    if (!posted.hasUnsavedWork()) {
        co_return std::nullopt;
    }
    uses_.setup.count(UsageCounter::notesPosted);
    co_await beginHandOff();
    auto note = *uses_.opening.note();
    auto queued = co_await contributions->contribute(posted, std::move(note));
    assign(posting_, false);
    if (!queued) {
        assign(postFailure_, NewNoteFailure::queue);
        co_return std::nullopt;
    }
    uses_.document.setLeft(true);
    auto noteID = uses_.opening.note()->noteId;
    co_await withdrawPostedMarks(posted, noteID);
    auto contributed = co_await contributions->queuedContributions(*uses_.setup.target().note());
    uses_.opening.setQueued(std::move(contributed));
    // What was sent is now part of what the note shows; nothing is left to undo.
    uses_.document.setDraft(DrawingDraft(uses_.document.draft().background,
                                         uses_.document.draft().visibleMarks(), {}, {}, std::nullopt,
                                         std::nullopt, {}, {}));
    uses_.document.countRevision();
    auto conversation = canonicalUUIDString(uses_.opening.note()->conversationId.rawValue);
    if (!conversation) {
        co_return std::nullopt;
    }
    co_return EntityID<ConversationKind>(*conversation);
}

std::optional<EntityID<ConversationKind>> CanvasPosting::conversation() const {
    if (const auto* conversation = uses_.setup.target().conversation()) {
        return *conversation;
    }
    if (uses_.setup.target().note() && uses_.opening.note()) {
        return uses_.opening.note()->conversationId;
    }
    return std::nullopt;
}

void CanvasPosting::watchConversation() {
    Q_ASSERT(onCanvasThread());
    auto conversation = this->conversation();
    if (!conversation || !uses_.setup.services().conversationLists || conversationGone_ ||
        !conversationWatch_.isIdle()) {
        return;
    }
    conversationWatch_.start(followConversation(std::move(*conversation), conversationWatch_.token()));
}

QCoro::Task<> CanvasPosting::followConversation(EntityID<ConversationKind> conversation,
                                                CancellationToken token) {
    auto lists = uses_.setup.services().conversationLists();
    const auto stop = token.onCancel([&lists] { lists.close(); });
    // Gone once the list marks it closed, or no longer holds it after it did: a removed friend's
    // conversation leaves the list, a group that let the user go stays in it marked inaccessible. One
    // not listed yet is not gone: the list may not have been read since it began.
    bool listed = false;
    while (const auto list = co_await lists.next()) {
        const auto entry = std::ranges::find(*list, conversation, &Conversation::conversationId);
        const bool held = entry != list->end();
        if ((held && entry->inaccessible) || (listed && !held)) {
            // The drawing stays on the paper and in its saved draft; only sending ends.
            assign(conversationGone_, true);
            co_return;
        }
        listed = held;
    }
}

QCoro::Task<> CanvasPosting::leaveKeepingDraft() {
    Q_ASSERT(onCanvasThread());
    const auto hold = uses_.setup.services().freshNote;
    // Others drawing in the fresh note's room take the drawing over and send it: the note stays on
    // the server for them, as it does for a post, where an unposted release would delete it. The
    // draft then is one of that note, so that what follows builds on what they send: kept as a new
    // note's, it would post a second copy.
    const auto handedOver =
        hold && !uses_.live.participants().empty() ? hold->note() : std::optional<EntityID<NoteKind>>();
    if (hold) {
        hold->end(!uses_.live.participants().empty());
    }
    co_await uses_.fills.fillEnded();
    uses_.document.scheduleDraftSave();
    uses_.document.setLeft(true);
    co_await uses_.document.draftsWritten();
    auto drafts = uses_.setup.services().drafts;
    if (!drafts) {
        co_return;
    }
    // The draft was not written: the canvas stays, and saving goes on.
    if (uses_.document.saveError()) {
        uses_.document.setLeft(false);
        co_return;
    }
    const std::string key = handedOver ? CanvasTarget::note(*handedOver).draftKey() : uses_.setup.draftKey();
    if (handedOver) {
        // Written under the note's key before the new note's goes, so that a failure loses nothing.
        auto draft = uses_.document.draft();
        auto moved = co_await drafts->save(std::move(draft), key);
        if (!moved) {
            uses_.document.setSaveError(moved.error());
            uses_.document.setLeft(false);
            co_return;
        }
    }
    auto marks = uses_.document.draft().visibleMarks();
    auto png =
        renderDraftComposite(uses_.document.draft().background, marks,
                             paintablePictures(uses_.images.pictures()), uses_.opening.paperPhoto().get());
    if (png) {
        auto bytes = std::string(png->begin(), png->end());
        auto written = co_await drafts->saveComposite(std::move(bytes), key);
        if (!written) {
            uses_.document.setSaveError(written.error());
            uses_.document.setLeft(false);
            co_return;
        }
    }
    if (handedOver) {
        auto newNoteKey = uses_.setup.draftKey();
        auto removed = co_await drafts->remove(std::move(newNoteKey));
        if (!removed) {
            uses_.document.setSaveError(removed.error());
        }
    }
}

QCoro::Task<> CanvasPosting::discardAndLeave() {
    Q_ASSERT(onCanvasThread());
    uses_.setup.count(UsageCounter::notesAbandoned);
    uses_.sharing.withdrawAllSharedMarks();
    if (auto hold = uses_.setup.services().freshNote) {
        hold->end(false);
    }
    uses_.fills.cancelFill();
    uses_.document.setLeft(true);
    // A new note's photo goes with it, once no stored draft names it; an opened note's stays with the
    // note.
    const auto* photo = uses_.document.draft().background.photo();
    auto photos = uses_.setup.services().photos;
    std::optional<std::string> photoID;
    if (photo && (uses_.setup.target().conversation() || uses_.setup.target().peer()) && photos) {
        photoID = photo->photoID;
    }
    uses_.document.setDraft(DrawingDraft(CanvasBackground::blank(), uses_.document.draft().committed, {}, {},
                                         std::nullopt, std::nullopt, {}, {}));
    uses_.document.countRevision();
    co_await uses_.document.draftsWritten();
    if (auto drafts = uses_.setup.services().drafts) {
        auto key = uses_.setup.draftKey();
        auto removed = co_await drafts->remove(std::move(key));
        if (!removed) {
            uses_.document.setSaveError(removed.error());
            co_return;
        }
    }
    if (photoID) {
        photos->remove(*photoID);
    }
}

} // namespace orvi
