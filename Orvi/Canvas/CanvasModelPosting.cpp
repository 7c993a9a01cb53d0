#include "Orvi/Canvas/CanvasModel.h"

#include "Orvi/Canvas/DraftComposite.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Models/UsageKeys.h"

#include <QThread>

namespace orvi {

namespace {

// Waits for the work of a handle that may be missing or already done.
QCoro::Task<> ended(std::shared_ptr<TaskHandle> handle) {
    if (handle) {
        co_await handle->finished();
    }
}

} // namespace

bool CanvasModel::photoNotYetPosted() const {
    const auto* photo = draft_.background.photo();
    return photo && !photo->isPaper && (!note_ || note_->currentSequence == 0);
}

QCoro::Task<bool> CanvasModel::settleForPost() {
    finishWriting();
    QPointer<CanvasModel> self = this;
    co_await ended(fills_.fillTask());
    co_return !self.isNull();
}

QCoro::Task<bool> CanvasModel::beginHandOff() {
    assign(posting_, true);
    assign(postFailure_, std::nullopt);
    scheduleDraftSave();
    QPointer<CanvasModel> self = this;
    co_await ended(writes_);
    co_return !self.isNull();
}

QCoro::Task<std::optional<EntityID<ConversationKind>>> CanvasModel::post() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!canPost()) {
        co_return std::nullopt;
    }
    if (target_.note()) {
        co_return co_await postContribution();
    }
    if (!services_.poster) {
        co_return std::nullopt;
    }
    auto settled = co_await settleForPost();
    if (!settled) {
        co_return std::nullopt;
    }
    QPointer<CanvasModel> self = this;
    auto posted = adoptRoomCommit();
    if (!posted.hasUnsavedWork() && !photoNotYetPosted()) {
        co_return std::nullopt;
    }
    auto hold = services_.freshNote;
    auto freshNote = hold ? hold->note() : std::nullopt;
    if (usage_) {
        usage_->notePosted(!freshNote);
    }
    auto handing = co_await beginHandOff();
    if (!handing) {
        co_return std::nullopt;
    }
    assign(left_, true);
    auto poster = services_.poster;
    auto target = target_;
    auto handedNote = freshNote;
    auto result = co_await poster->post(posted, std::move(target), std::move(handedNote));
    if (!self) {
        co_return result;
    }
    assign(posting_, false);
    if (!result) {
        assign(left_, false);
        assign(postFailure_, poster->failedAttempt(draftKey()));
        co_return std::nullopt;
    }
    auto noteID = freshNote.value_or("");
    co_await withdrawPostedMarks(posted, std::move(noteID));
    if (hold) {
        hold->end(freshNote.has_value());
    }
    co_return result;
}

QCoro::Task<> CanvasModel::withdrawPostedMarks(const DrawingDraft& posted, std::string noteID) {
    IdSet marks;
    for (const auto& mark : posted.pending()) {
        marks.insert(mark.id());
    }
    IdSet comments;
    QPointer<CanvasModel> self = this;
    if (auto store = services_.comments) {
        comments = co_await store->capturedCommentIDs(std::move(noteID));
    }
    if (self) {
        withdrawSharedMarks(marks, comments);
    }
}

QCoro::Task<std::optional<EntityID<ConversationKind>>> CanvasModel::postContribution() {
    auto contributions = services_.contributions;
    if (!contributions || !note_) {
        co_return std::nullopt;
    }
    auto settled = co_await settleForPost();
    if (!settled) {
        co_return std::nullopt;
    }
    QPointer<CanvasModel> self = this;
    auto posted = adoptRoomCommit();
    // A background photo alone is no contribution.
    if (!posted.hasUnsavedWork()) {
        co_return std::nullopt;
    }
    count(UsageCounter::notesPosted);
    auto handing = co_await beginHandOff();
    if (!handing) {
        co_return std::nullopt;
    }
    auto note = *target_.note();
    auto queued = co_await contributions->contribute(posted, std::move(note));
    if (!self) {
        co_return std::nullopt;
    }
    assign(posting_, false);
    if (!queued) {
        assign(postFailure_, NewNoteFailure::queue);
        co_return std::nullopt;
    }
    assign(left_, true);
    auto noteID = note_->noteId;
    co_await withdrawPostedMarks(posted, noteID);
    if (!self) {
        co_return std::nullopt;
    }
    auto contributed = co_await contributions->queuedContributions(target_.note()->rawValue);
    if (!self) {
        co_return std::nullopt;
    }
    assign(queued_, std::move(contributed));
    // What was sent is now part of what the note shows; nothing is left to undo.
    setDraft(
        DrawingDraft(draft_.background, draft_.visibleMarks(), {}, {}, std::nullopt, std::nullopt, {}, {}));
    countRevision();
    auto conversation = canonicalUUIDString(note_->conversationId);
    if (!conversation) {
        co_return std::nullopt;
    }
    co_return EntityID<ConversationKind>(*conversation);
}

QCoro::Task<> CanvasModel::leaveKeepingDraft() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (auto hold = services_.freshNote) {
        hold->end(false);
    }
    QPointer<CanvasModel> self = this;
    co_await ended(fills_.fillTask());
    if (!self) {
        co_return;
    }
    scheduleDraftSave();
    assign(left_, true);
    co_await ended(writes_);
    auto drafts = services_.drafts;
    if (!self || !drafts) {
        co_return;
    }
    // The draft was not written: the canvas stays, and saving goes on.
    if (saveError_) {
        assign(left_, false);
        co_return;
    }
    auto marks = draft_.visibleMarks();
    auto png =
        renderDraftComposite(draft_.background, marks, paintablePictures(pictures_), paperPhoto_.get());
    if (!png) {
        co_return;
    }
    auto bytes = std::string(png->begin(), png->end());
    auto key = draftKey();
    auto written = co_await drafts->saveComposite(std::move(bytes), std::move(key));
    if (self && !written) {
        assign(saveError_, written.error());
        assign(left_, false);
    }
}

QCoro::Task<> CanvasModel::discardAndLeave() {
    Q_ASSERT(thread() == QThread::currentThread());
    count(UsageCounter::notesAbandoned);
    withdrawAllSharedMarks();
    if (auto hold = services_.freshNote) {
        hold->end(false);
    }
    if (fills_.fillTask()) {
        fills_.fillTask()->cancel();
    }
    assign(left_, true);
    // A new note's photo goes with it; an opened note's stays with the note.
    const auto* photo = draft_.background.photo();
    if (photo && (target_.conversation() || target_.peer()) && services_.photos) {
        services_.photos->remove(photo->photoID);
    }
    setDraft(DrawingDraft(CanvasBackground::blank(), draft_.committed, {}, {}, std::nullopt, std::nullopt, {},
                          {}));
    countRevision();
    QPointer<CanvasModel> self = this;
    co_await ended(writes_);
    auto drafts = services_.drafts;
    if (!self || !drafts) {
        co_return;
    }
    auto key = draftKey();
    auto removed = co_await drafts->remove(std::move(key));
    if (self && !removed) {
        assign(saveError_, removed.error());
    }
}

} // namespace orvi
