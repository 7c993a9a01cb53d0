#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "Orvi/Store/StorageError.h"
#include "OrviCore/Drawing/DrawingDraft.h"
#include "OrviCore/Drawing/MarkOrder.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvi {

class CanvasHand;
class CanvasSetup;
class CanvasSharing;

// The draft the canvas edits, the order its marks were first seen in, the revisions of what the
// canvas shows, and the draft's saves. Every edit builds a new draft; an equal one changes nothing.
class CanvasDocument : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        const CanvasSetup& setup;
        // The held sticker takes its place in the mark order.
        const CanvasHand& hand;
        // An edit reaches the live room's peers.
        CanvasSharing& sharing;
    };

    explicit CanvasDocument(Uses uses);

    const DrawingDraft& draft() const { return draft_; }
    const MarkOrder& markOrder() const { return markOrder_; }
    int64_t revision() const { return revision_; }
    // A draft with nothing on the background: no marks, logs, live ids or sets.
    static DrawingDraft freshDraft(CanvasBackground background);
    // Stores the draft, feeding the mark order, without counting a revision.
    void setDraft(DrawingDraft draft);
    // Stores the draft when it differs from the current one, then counts a revision.
    void replaceDraft(DrawingDraft draft);
    // Stores an edit's draft when it differs and counts a revision; answers whether it did.
    bool commitDraft(DrawingDraft draft);
    // Counts a revision of what the canvas shows; it always notifies.
    void countRevision();
    // Feeds the pending marks, with the held sticker, to the drawing order.
    void draftDidChange();
    // Marks in the order the canvas first saw them.
    void observeOrder(const std::vector<Mark>& marks) { markOrder_.observe(marks); }

    // Whether the canvas read what it opens with; nothing is saved before.
    bool loaded() const { return loaded_; }
    void setLoaded(bool loaded) { assign(loaded_, loaded); }
    // The canvas ended: nothing is saved any more.
    bool left() const { return left_; }
    void setLeft(bool left) { assign(left_, left); }
    // Writes the draft as it is now, after every earlier save; nothing before `loaded` or after `left`.
    void scheduleDraftSave();
    // Resumes once every draft write scheduled so far is done (at once when none runs).
    auto draftsWritten() { return writes_.idle(); }
    const std::optional<StorageError>& saveError() const { return saveError_; }
    void dismissSaveError() { assign(saveError_, std::nullopt); }
    void setSaveError(std::optional<StorageError> error) { assign(saveError_, std::move(error)); }

    // Ends the draft writes, waiting for them: for the model, while every part still stands.
    void endWork() { writes_.end(); }
    bool working() const { return !writes_.isIdle(); }

  private:
    QCoro::Task<> writeDrafts();

    Uses uses_;
    DrawingDraft draft_;
    MarkOrder markOrder_;
    int64_t revision_ = 0;
    bool loaded_;
    bool left_ = false;
    std::optional<StorageError> saveError_;
    // The drafts waiting to be written, each with its key, oldest first.
    std::deque<std::pair<DrawingDraft, std::string>> unwritten_;
    // The draft writes, one after another.
    TaskScope writes_;
};

} // namespace orvi
