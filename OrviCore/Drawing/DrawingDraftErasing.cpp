// The eraser on a drawing draft: a gesture that removes pending marks and dismisses others, recorded
// as one undo entry when it ends.
#include "OrviCore/Drawing/DrawingDraft.h"

#include "OrviCore/Drawing/DraftMarks.h"

namespace orvi {

DrawingDraft DrawingDraft::beginErase() const {
    if (erasing_) {
        return *this;
    }
    DrawingDraft draft = *this;
    draft.erasing_ = EraseGesture{pending_, liveSessionID, roomID, {}, {}};
    return draft;
}

DrawingDraft DrawingDraft::erase(const NormalizedPoint& at, float radius) const {
    if (!erasing_) {
        return beginErase().erase(at, radius).endErase();
    }
    const CanvasAspectRatio canvas = aspectRatio();
    IdSet touched;
    for (const Mark& mark : pending_) {
        const Stroke* stroke = mark.ink();
        const Fill* fill = mark.fill();
        if ((stroke != nullptr && stroke->touches(at, radius)) ||
            (fill != nullptr && fill->touches(at, radius, canvas))) {
            touched.insert(mark.id());
        }
    }
    return removingPending(touched);
}

DrawingDraft DrawingDraft::removeMarks(const IdSet& ids) const {
    if (!erasing_) {
        return beginErase().removeMarks(ids).endErase();
    }
    IdSet pendingIDs;
    for (const Mark& mark : pending_) {
        if (ids.contains(mark.id())) {
            pendingIDs.insert(mark.id());
        }
    }
    return removingPending(pendingIDs);
}

DrawingDraft DrawingDraft::removingPending(const IdSet& ids) const {
    if (ids.empty()) {
        return *this;
    }
    DrawingDraft draft = *this;
    DraftMarks::removeIDs(draft.pending_, ids);
    draft.dropLiveIDsWhenEmpty();
    draft.forgetUndone();
    if (draft.erasing_) {
        draft.erasing_->removedIDs.insert(ids.begin(), ids.end());
    }
    return draft;
}

DrawingDraft DrawingDraft::dismiss(const IdSet& ids) const {
    IdSet fresh;
    for (const std::string& id : ids) {
        if (!dismissed_.contains(id)) {
            fresh.insert(id);
        }
    }
    if (fresh.empty()) {
        return *this;
    }
    if (!erasing_) {
        return beginErase().dismiss(fresh).endErase();
    }
    DrawingDraft draft = *this;
    draft.dismissed_.insert(fresh.begin(), fresh.end());
    draft.forgetUndone();
    draft.erasing_->dismissedIDs.insert(fresh.begin(), fresh.end());
    return draft;
}

DrawingDraft DrawingDraft::eraseHandedOver(const std::vector<Stroke>& strokes, const NormalizedPoint& at,
                                           float radius) const {
    IdSet touched;
    for (const Stroke& stroke : strokes) {
        if (stroke.touches(at, radius)) {
            touched.insert(stroke.strokeID);
        }
    }
    return dismiss(touched);
}

DrawingDraft DrawingDraft::endErase() const {
    if (!erasing_) {
        return *this;
    }
    DrawingDraft draft = *this;
    EraseGesture gesture = std::move(*draft.erasing_);
    draft.erasing_.reset();
    const IdSet currentIDs = DraftMarks::ids(draft.pending_);
    std::vector<IndexedMark> removed;
    for (size_t i = 0; i < gesture.before.size(); ++i) {
        const std::string& id = gesture.before[i].id();
        if (gesture.removedIDs.contains(id) && !currentIDs.contains(id)) {
            removed.push_back(IndexedMark{static_cast<int64_t>(i), std::move(gesture.before[i])});
        }
    }
    if (removed.empty() && gesture.dismissedIDs.empty()) {
        return draft;
    }
    draft.undoLog_.push_back(DraftEdit::erased({std::move(removed), std::move(gesture.liveSessionID),
                                                std::move(gesture.roomID), std::move(gesture.dismissedIDs)}));
    draft.undoLog_ = prunedUndoLog(draft.undoLog_, draft.pending_);
    return draft;
}

} // namespace orvi
