// Following the revisions of the open note that come from elsewhere: a push of another person's
// drawing, a post of the room's, this device's own send.
#include "Orvi/Canvas/CanvasModel.h"

#include <QThread>

namespace orvi {

void CanvasModel::startRevisionWatch() {
    const auto contributions = services_.contributions;
    if (!contributions || !target_.note() || revisionWatch_) {
        return;
    }
    QPointer<CanvasModel> self = this;
    revisionWatch_ = TaskHandle::start([self, changes = contributions->noteChanges()](auto handle) mutable {
        return followChanges(std::move(handle), self, std::move(changes), &CanvasModel::catchUpWithNote);
    });
}

void CanvasModel::stopRevisionWatch() {
    if (revisionWatch_) {
        std::exchange(revisionWatch_, nullptr)->cancel();
    }
}

QCoro::Task<> CanvasModel::followChanges(std::shared_ptr<const TaskHandle> handle,
                                         QPointer<CanvasModel> model, BoundedStream<Change> changes,
                                         QCoro::Task<> (CanvasModel::*step)()) {
    // A stopped watch ends at once instead of waiting, frame and all, for the next change.
    const auto stop = handle->token().onCancel([&changes] { changes.close(); });
    while (true) {
        auto change = co_await changes.next();
        if (!change || handle->isCancelled() || !model) {
            co_return;
        }
        co_await ((*model).*step)();
    }
}

QCoro::Task<> CanvasModel::catchUpWithNote() {
    Q_ASSERT(thread() == QThread::currentThread());
    const auto* noteTarget = target_.note();
    auto contributions = services_.contributions;
    if (!noteTarget || !contributions || !loaded_ || !note_) {
        co_return;
    }
    QPointer<CanvasModel> self = this;
    const std::string noteID = noteTarget->rawValue;
    // The cache tells cheaply whether there is anything newer to read.
    auto cached = co_await contributions->cachedNote(noteID);
    if (!self || !cached || !note_ || cached->currentSequence <= note_->currentSequence) {
        co_return;
    }
    auto opening = co_await contributions->open(noteID);
    if (!self || !note_) {
        co_return;
    }
    const auto* content = opening.content();
    if (!content || content->note.currentSequence <= note_->currentSequence) {
        co_return;
    }
    auto queued = co_await contributions->queuedContributions(noteID);
    if (!self || !note_ || content->note.currentSequence <= note_->currentSequence) {
        co_return;
    }
    assign(note_, content->note);
    assign(queued_, std::move(queued));
    assign(canonical_, content->drawing.marks);
    setDraft(draft_.rebased(baseMarks(), content->drawing.background));
    countRevision();
    co_await loadVisiblePictures();
    if (!self) {
        co_return;
    }
    acknowledgeNoteMarks(content->drawing.marks);
}

} // namespace orvi
