#include "Orvi/Canvas/Model/CanvasPosting.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Model/DraftComposite.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Usage/UsageKeys.h"

namespace orvi {

PostKeeping* CanvasPosting::postKeeper() const {
    // As `post` chooses: a drawing on a note is a contribution, any other a new note.
    if (model().setup().target().note()) {
        return model().setup().services().contributions.get();
    }
    return model().setup().services().poster.get();
}

bool CanvasPosting::photoNotYetPosted() const {
    const auto* photo = model().document().draft().background.photo();
    return photo && !photo->isPaper &&
           (!model().opening().note() || model().opening().note()->currentSequence == 0);
}

QCoro::Task<> CanvasPosting::settleForPost() {
    model().text().finishWriting();
    co_await model().fills().fillEnded();
}

QCoro::Task<> CanvasPosting::beginHandOff() {
    assign(posting_, true);
    assign(postFailure_, std::nullopt);
    model().document().scheduleDraftSave();
    co_await model().document().draftsWritten();
}

QCoro::Task<std::optional<EntityID<ConversationKind>>> CanvasPosting::post() {
    Q_ASSERT(onCanvasThread());
    if (!model().canPost()) {
        co_return std::nullopt;
    }
    if (model().setup().target().note()) {
        co_return co_await postContribution();
    }
    if (!model().setup().services().poster) {
        co_return std::nullopt;
    }
    co_await settleForPost();
    auto posted = model().live().adoptRoomCommit();
    if (!posted.hasUnsavedWork() && !photoNotYetPosted()) {
        co_return std::nullopt;
    }
    auto hold = model().setup().services().freshNote;
    auto freshNote = hold ? hold->note() : std::nullopt;
    if (model().setup().usage()) {
        model().setup().usage()->notePosted(!freshNote);
    }
    co_await beginHandOff();
    model().document().setLeft(true);
    auto poster = model().setup().services().poster;
    auto target = model().setup().target();
    auto handedNote = freshNote;
    auto result = co_await poster->post(posted, std::move(target), std::move(handedNote));
    assign(posting_, false);
    if (!result) {
        model().document().setLeft(false);
        assign(postFailure_, poster->failedAttempt(model().setup().draftKey()));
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
    if (auto store = model().setup().services().comments) {
        comments = co_await store->capturedCommentIDs(std::move(noteID));
    }
    model().sharing().withdrawSharedMarks(marks, comments);
}

QCoro::Task<std::optional<EntityID<ConversationKind>>> CanvasPosting::postContribution() {
    auto contributions = model().setup().services().contributions;
    if (!contributions || !model().opening().note()) {
        co_return std::nullopt;
    }
    co_await settleForPost();
    auto posted = model().live().adoptRoomCommit();
    // A background photo alone is no contribution.
    if (!posted.hasUnsavedWork()) {
        co_return std::nullopt;
    }
    model().setup().count(UsageCounter::notesPosted);
    co_await beginHandOff();
    auto note = *model().opening().note();
    auto queued = co_await contributions->contribute(posted, std::move(note));
    assign(posting_, false);
    if (!queued) {
        assign(postFailure_, NewNoteFailure::queue);
        co_return std::nullopt;
    }
    model().document().setLeft(true);
    auto noteID = model().opening().note()->noteId;
    co_await withdrawPostedMarks(posted, noteID);
    auto contributed = co_await contributions->queuedContributions(*model().setup().target().note());
    model().opening().setQueued(std::move(contributed));
    // What was sent is now part of what the note shows; nothing is left to undo.
    model().document().setDraft(DrawingDraft(model().document().draft().background,
                                             model().document().draft().visibleMarks(), {}, {}, std::nullopt,
                                             std::nullopt, {}, {}));
    model().document().countRevision();
    auto conversation = canonicalUUIDString(model().opening().note()->conversationId.rawValue);
    if (!conversation) {
        co_return std::nullopt;
    }
    co_return EntityID<ConversationKind>(*conversation);
}

QCoro::Task<> CanvasPosting::leaveKeepingDraft() {
    Q_ASSERT(onCanvasThread());
    if (auto hold = model().setup().services().freshNote) {
        // Others drawing in the fresh note's room take the drawing over and send it: the note stays
        // on the server for them, as it does for a post, where an unposted release would delete it.
        hold->end(!model().live().participants().empty());
    }
    co_await model().fills().fillEnded();
    model().document().scheduleDraftSave();
    model().document().setLeft(true);
    co_await model().document().draftsWritten();
    auto drafts = model().setup().services().drafts;
    if (!drafts) {
        co_return;
    }
    // The draft was not written: the canvas stays, and saving goes on.
    if (model().document().saveError()) {
        model().document().setLeft(false);
        co_return;
    }
    auto marks = model().document().draft().visibleMarks();
    auto png = renderDraftComposite(model().document().draft().background, marks,
                                    paintablePictures(model().images().pictures()),
                                    model().opening().paperPhoto().get());
    if (!png) {
        co_return;
    }
    auto bytes = std::string(png->begin(), png->end());
    auto key = model().setup().draftKey();
    auto written = co_await drafts->saveComposite(std::move(bytes), std::move(key));
    if (!written) {
        model().document().setSaveError(written.error());
        model().document().setLeft(false);
    }
}

QCoro::Task<> CanvasPosting::discardAndLeave() {
    Q_ASSERT(onCanvasThread());
    model().setup().count(UsageCounter::notesAbandoned);
    model().sharing().withdrawAllSharedMarks();
    if (auto hold = model().setup().services().freshNote) {
        hold->end(false);
    }
    model().fills().cancelFill();
    model().document().setLeft(true);
    // A new note's photo goes with it, once no stored draft names it; an opened note's stays with the
    // note.
    const auto* photo = model().document().draft().background.photo();
    auto photos = model().setup().services().photos;
    std::optional<std::string> photoID;
    if (photo && (model().setup().target().conversation() || model().setup().target().peer()) && photos) {
        photoID = photo->photoID;
    }
    model().document().setDraft(DrawingDraft(CanvasBackground::blank(), model().document().draft().committed,
                                             {}, {}, std::nullopt, std::nullopt, {}, {}));
    model().document().countRevision();
    co_await model().document().draftsWritten();
    if (auto drafts = model().setup().services().drafts) {
        auto key = model().setup().draftKey();
        auto removed = co_await drafts->remove(std::move(key));
        if (!removed) {
            model().document().setSaveError(removed.error());
            co_return;
        }
    }
    if (photoID) {
        photos->remove(*photoID);
    }
}

} // namespace orvi
