#include "Orvi/Canvas/Model/CanvasModel.h"

#include "OrviCore/Usage/UsageKeys.h"

#include <QThread>

namespace orvi {

CanvasModel::CanvasModel(CanvasAuthor author, CanvasTarget target, std::optional<NewNoteStart> start,
                         Services services, QObject* parent)
    : ObservableObject(parent),
      setup_(std::move(author), std::move(target), std::move(start), std::move(services)) {
    // The fill tool follows the marks and the tool itself, whichever part changed them.
    connect(this, &ObservableObject::changed, this, [this] { fills_.warmWalls(); });
}

CanvasModel::~CanvasModel() {
    endWork();
}

void CanvasModel::endWork() {
    // What ends now changes a model that is going: whoever followed it may be going with it.
    disconnect(this, &ObservableObject::changed, nullptr, nullptr);
    // The room's and the store's subscriptions end first, also when no screen stopped following:
    // each holds the session or a watch of the store.
    live_.cancelFollowing();
    comments_.stopCommentWatch();
    opening_.stopRevisionWatch();
    // A part's last steps may start work in a part that has ended already: they end again until
    // nothing of any of them runs.
    do {
        // The canvas's sleeps end with the draft writes.
        setup_.endSleeps();
        document_.endWork();
        erasing_.endWork();
        fills_.endWork();
        images_.endWork();
        comments_.endWork();
        live_.endWork();
        sharing_.endWork();
        starts_.endWork();
        opening_.endWork();
        posts_.endWork();
    } while (document_.working() || erasing_.working() || fills_.working() || images_.working() ||
             comments_.working() || live_.working() || sharing_.working() || starts_.working() ||
             opening_.working() || posts_.working());
}

void CanvasModel::undoOrRedo(DrawingDraft (DrawingDraft::*operation)() const, std::string_view key) {
    Q_ASSERT(thread() == QThread::currentThread());
    // A held shape goes into the draft for the step and comes back into the hand when it is still there.
    std::optional<std::string> heldShape;
    if (hand_.activeSticker() && hand_.activeSticker()->shape) {
        heldShape = hand_.activeSticker()->stickerID;
    }
    text_.finishWriting();
    document_.commitDraft((document_.draft().*operation)());
    setup_.count(key);
    document_.scheduleDraftSave();
    if (heldShape) {
        hand_.reopenSticker(*heldShape);
    }
}

void CanvasModel::undo() {
    undoOrRedo(&DrawingDraft::undo, UsageCounter::undo);
}

void CanvasModel::redo() {
    undoOrRedo(&DrawingDraft::redo, UsageCounter::redo);
}

void CanvasModel::clear() {
    Q_ASSERT(thread() == QThread::currentThread());
    text_.finishWriting();
    document_.commitDraft(document_.draft().clearPending());
    setup_.count(UsageCounter::clear);
    document_.scheduleDraftSave();
}

} // namespace orvi
