#include "Orvi/Canvas/Model/CanvasPosting.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Model/DraftComposite.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Usage/UsageKeys.h"
#include <QThread>

namespace orvi {

PostKeeping* CanvasPosting::postKeeper() const {
    // As `post` chooses: a drawing on a note is a contribution, any other a new note.
    if (model().target().note()) {
        return model().services().contributions.get();
    }
    return model().services().poster.get();
}

bool CanvasPosting::photoNotYetPosted() const {
    const auto* photo = model().draft().background.photo();
    return photo && !photo->isPaper &&
           (!model().opening().note() || model().opening().note()->currentSequence == 0);
}

QCoro::Task<> CanvasPosting::settleForPost() {
    model().finishWriting();
    co_await model().fills().fillEnded();
}

QCoro::Task<> CanvasPosting::beginHandOff() {
    assign(posting_, true);
    assign(postFailure_, std::nullopt);
    model().scheduleDraftSave();
    co_await model().draftsWritten();
}

QCoro::Task<std::optional<EntityID<ConversationKind>>> CanvasPosting::post() {
    Q_ASSERT(model().thread() == QThread::currentThread());
    if (!model().canPost()) {
        co_return std::nullopt;
    }
    if (model().target().note()) {
        co_return co_await postContribution();
    }
    if (!model().services().poster) {
        co_return std::nullopt;
    }
    co_await settleForPost();
    auto posted = model().live().adoptRoomCommit();
    if (!posted.hasUnsavedWork() && !photoNotYetPosted()) {
        co_return std::nullopt;
    }
    auto hold = model().services().freshNote;
    auto freshNote = hold ? hold->note() : std::nullopt;
    if (model().usage()) {
        model().usage()->notePosted(!freshNote);
    }
    co_await beginHandOff();
    assign(left_, true);
    auto poster = model().services().poster;
    auto target = model().target();
    auto handedNote = freshNote;
    auto result = co_await poster->post(posted, std::move(target), std::move(handedNote));
    assign(posting_, false);
    if (!result) {
        assign(left_, false);
        assign(postFailure_, poster->failedAttempt(model().draftKey()));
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
    if (auto store = model().services().comments) {
        comments = co_await store->capturedCommentIDs(std::move(noteID));
    }
    model().sharing().withdrawSharedMarks(marks, comments);
}

QCoro::Task<std::optional<EntityID<ConversationKind>>> CanvasPosting::postContribution() {
    auto contributions = model().services().contributions;
    if (!contributions || !model().opening().note()) {
        co_return std::nullopt;
    }
    co_await settleForPost();
    auto posted = model().live().adoptRoomCommit();
    // A background photo alone is no contribution.
    if (!posted.hasUnsavedWork()) {
        co_return std::nullopt;
    }
    model().count(UsageCounter::notesPosted);
    co_await beginHandOff();
    auto note = *model().opening().note();
    auto queued = co_await contributions->contribute(posted, std::move(note));
    assign(posting_, false);
    if (!queued) {
        assign(postFailure_, NewNoteFailure::queue);
        co_return std::nullopt;
    }
    assign(left_, true);
    auto noteID = model().opening().note()->noteId;
    co_await withdrawPostedMarks(posted, noteID);
    auto contributed = co_await contributions->queuedContributions(*model().target().note());
    model().opening().setQueued(std::move(contributed));
    // What was sent is now part of what the note shows; nothing is left to undo.
    model().setDraft(DrawingDraft(model().draft().background, model().draft().visibleMarks(), {}, {},
                                  std::nullopt, std::nullopt, {}, {}));
    model().countRevision();
    auto conversation = canonicalUUIDString(model().opening().note()->conversationId.rawValue);
    if (!conversation) {
        co_return std::nullopt;
    }
    co_return EntityID<ConversationKind>(*conversation);
}

QCoro::Task<> CanvasPosting::leaveKeepingDraft() {
    Q_ASSERT(model().thread() == QThread::currentThread());
    if (auto hold = model().services().freshNote) {
        // Others drawing in the fresh note's room take the drawing over and send it: the note stays
        // on the server for them, as it does for a post, where an unposted release would delete it.
        hold->end(!model().participants().empty());
    }
    co_await model().fills().fillEnded();
    model().scheduleDraftSave();
    assign(left_, true);
    co_await model().draftsWritten();
    auto drafts = model().services().drafts;
    if (!drafts) {
        co_return;
    }
    // The draft was not written: the canvas stays, and saving goes on.
    if (model().saveError()) {
        assign(left_, false);
        co_return;
    }
    auto marks = model().draft().visibleMarks();
    auto png = renderDraftComposite(model().draft().background, marks,
                                    paintablePictures(model().images().pictures()),
                                    model().opening().paperPhoto().get());
    if (!png) {
        co_return;
    }
    auto bytes = std::string(png->begin(), png->end());
    auto key = model().draftKey();
    auto written = co_await drafts->saveComposite(std::move(bytes), std::move(key));
    if (!written) {
        model().setSaveError(written.error());
        assign(left_, false);
    }
}

QCoro::Task<> CanvasPosting::discardAndLeave() {
    Q_ASSERT(model().thread() == QThread::currentThread());
    model().count(UsageCounter::notesAbandoned);
    model().sharing().withdrawAllSharedMarks();
    if (auto hold = model().services().freshNote) {
        hold->end(false);
    }
    model().fills().cancelFill();
    assign(left_, true);
    // A new note's photo goes with it, once no stored draft names it; an opened note's stays with the
    // note.
    const auto* photo = model().draft().background.photo();
    auto photos = model().services().photos;
    std::optional<std::string> photoID;
    if (photo && (model().target().conversation() || model().target().peer()) && photos) {
        photoID = photo->photoID;
    }
    model().setDraft(DrawingDraft(CanvasBackground::blank(), model().draft().committed, {}, {}, std::nullopt,
                                  std::nullopt, {}, {}));
    model().countRevision();
    co_await model().draftsWritten();
    if (auto drafts = model().services().drafts) {
        auto key = model().draftKey();
        auto removed = co_await drafts->remove(std::move(key));
        if (!removed) {
            model().setSaveError(removed.error());
            co_return;
        }
    }
    if (photoID) {
        photos->remove(*photoID);
    }
}

} // namespace orvi
