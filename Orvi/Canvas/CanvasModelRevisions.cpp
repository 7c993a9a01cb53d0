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
        return followCanvasChanges(std::move(handle), self, std::move(changes),
                                   [](CanvasModel& model) { return model.catchUpWithNote(); });
    });
}

void CanvasModel::stopRevisionWatch() {
    if (revisionWatch_) {
        std::exchange(revisionWatch_, nullptr)->cancel();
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
