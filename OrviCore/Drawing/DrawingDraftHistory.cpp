// Undo and redo of a drawing draft.
#include "OrviCore/Drawing/DrawingDraft.h"

#include "OrviCore/Drawing/DraftMarks.h"

#include <algorithm>
#include <ranges>

namespace orvi {

namespace {

// Puts erased marks back at the positions they held, skipping those already there. An index outside
// the list (a damaged file can hold one) is brought into range.
std::vector<Mark> reinserting(std::vector<Mark> marks, std::vector<IndexedMark> removed) {
    const IdSet presentIDs = DraftMarks::ids(marks);
    std::ranges::stable_sort(removed, {}, &IndexedMark::index);
    for (IndexedMark& entry : removed) {
        if (presentIDs.contains(entry.mark.id())) {
            continue;
        }
        const auto position = std::clamp<int64_t>(entry.index, 0, static_cast<int64_t>(marks.size()));
        marks.insert(marks.begin() + position, std::move(entry.mark));
    }
    return marks;
}

// Reverts an addition or a change on the pending marks; anything else is passed over.
void revert(MarkList& pending, const DraftEdit& edit) {
    if (const Mark* mark = edit.added()) {
        DraftMarks::removeID(pending, mark->id());
    } else if (const auto* changed = edit.changed()) {
        DraftMarks::replaceByID(pending, changed->before);
    }
}

// Applies an addition or a change again; anything else is passed over.
void reapply(MarkList& pending, const DraftEdit& edit) {
    if (const Mark* mark = edit.added()) {
        pending.push_back(*mark);
    } else if (const auto* changed = edit.changed()) {
        DraftMarks::replaceByID(pending, changed->after);
    }
}

} // namespace

DrawingDraft DrawingDraft::undo() const {
    const bool settled = undoLogHint_.settled && !erasing_;
    DrawingDraft draft = finishingErase();
    if (!settled) {
        std::vector<DraftEdit> log = draft.effectiveUndoLog();
        if (log.empty()) {
            return draft;
        }
        draft.undoLog_ = std::move(log);
    } else if (draft.undoLog_.empty()) {
        return draft;
    }
    DraftEdit last = draft.undoLog_.back();
    draft.undoLog_.pop_back();
    if (const auto* erased = last.erased()) {
        draft.pending_ = reinserting(std::move(draft.pending_), erased->removed);
        draft.liveSessionID = erased->liveSessionID;
        draft.roomID = erased->roomID;
        for (const std::string& id : erased->dismissed) {
            draft.dismissed_.erase(id);
        }
    } else {
        if (const auto* edits = last.grouped()) {
            for (const DraftEdit& edit : std::views::reverse(*edits)) {
                revert(draft.pending_, edit);
            }
        } else {
            revert(draft.pending_, last);
        }
        draft.undoLogHint_.settled = draft.keepsEffectiveWithout(last);
    }
    draft.redoLog_.push_back(std::move(last));
    return draft;
}

DrawingDraft DrawingDraft::redo() const {
    const bool settled = undoLogHint_.settled && !erasing_;
    DrawingDraft draft = finishingErase();
    if (draft.cleared_) {
        ClearedContribution cleared = std::move(*draft.cleared_);
        draft.cleared_.reset();
        for (const Mark& mark : cleared.marks) {
            draft.pending_.push_back(mark);
        }
        draft.undoLog_.clear();
        if (cleared.liveSessionID) {
            draft.liveSessionID = std::move(cleared.liveSessionID);
        }
        if (cleared.roomID) {
            draft.roomID = std::move(cleared.roomID);
        }
        return draft;
    }
    if (draft.redoLog_.empty()) {
        return draft;
    }
    DraftEdit last = draft.redoLog_.back();
    draft.redoLog_.pop_back();
    if (const auto* erased = last.erased()) {
        IdSet removedIDs;
        for (const IndexedMark& removed : erased->removed) {
            removedIDs.insert(removed.mark.id());
        }
        DraftMarks::removeIDs(draft.pending_, removedIDs);
        draft.dropLiveIDsWhenEmpty();
        draft.dismissed_.insert(erased->dismissed.begin(), erased->dismissed.end());
        draft.undoLog_.push_back(std::move(last));
        draft.undoLog_ = prunedUndoLog(draft.undoLog_, draft.pending_);
        return draft;
    }
    if (!settled) {
        draft.undoLog_ = draft.effectiveUndoLog();
    }
    if (const auto* edits = last.grouped()) {
        for (const DraftEdit& edit : *edits) {
            reapply(draft.pending_, edit);
        }
    } else {
        reapply(draft.pending_, last);
    }
    draft.undoLog_.push_back(std::move(last));
    draft.undoLogHint_.settled = draft.concernsUnsealedPending(draft.undoLog_.back());
    return draft;
}

} // namespace orvi
