// Undo and redo of a drawing draft.
#include "OrviCore/Drawing/DrawingDraft.h"

#include "OrviCore/Drawing/DraftMarks.h"

#include <algorithm>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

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

// Whether each id an undone entry touched is still pending, as the last revert that touched it left
// it. A group names a few ids at most.
using Presence = std::vector<std::pair<const std::string*, bool>>;

void note(Presence& presence, const std::string& id, bool pending) {
    const auto found =
        std::ranges::find_if(presence, [&id](const auto& known) { return *known.first == id; });
    if (found == presence.end()) {
        presence.emplace_back(&id, pending);
    } else {
        found->second = pending;
    }
}

// Reverts an addition or a change on the pending marks and their tally, where the entry counts
// `logged` more times; anything else is passed over. False when reapplying it would not put back
// just the ids it took away: an addition took away more marks than its own.
bool revert(MarkList& pending, DraftIdTally& tally, const DraftEdit& edit, int64_t logged,
            Presence& presence) {
    if (const Mark* mark = edit.added()) {
        const std::string& id = mark->id();
        // Most often the newest mark is the one, and then the only one, of that id.
        size_t removed = 1;
        if (tally.counts(id).pending == 1 && !pending.empty() && pending.back().id() == id) {
            pending.pop_back();
        } else {
            removed = DraftMarks::removeID(pending, id);
        }
        tally.adjust(id, {.pending = -static_cast<int64_t>(removed), .logged = logged});
        note(presence, id, false);
        return removed == 1;
    }
    if (const auto* changed = edit.changed()) {
        const size_t replaced = DraftMarks::replaceByID(pending, changed->before);
        tally.adjustLogged(edit, logged);
        if (changed->before.id() == changed->after.id()) {
            note(presence, changed->after.id(), replaced > 0);
        }
    }
    return true;
}

// Applies an addition or a change again, on the tally too when there is one, where the entry counts
// `logged` more times; anything else is passed over.
void reapply(MarkList& pending, DraftIdTally* tally, const DraftEdit& edit, int64_t logged) {
    if (const Mark* mark = edit.added()) {
        pending.push_back(*mark);
        if (tally) {
            tally->adjust(mark->id(), {.pending = 1, .logged = logged});
        }
    } else if (const auto* changed = edit.changed()) {
        DraftMarks::replaceByID(pending, changed->after);
        if (tally) {
            tally->adjustLogged(edit, logged);
        }
    }
}

// Whether an effective undo log stays effective now that the entry was undone: no other entry, as
// the tally counts them, names a mark that left with it.
bool keepsEffectiveWithout(const DraftEdit& undone, const MarkList& pending, const DraftIdTally& tally,
                           const Presence& presence) {
    if (tally.unnamedEntries() > 0) {
        return false;
    }
    bool keeps = true;
    DraftMarks::forEachNamedID(undone, [&](const std::string& id) {
        const auto known =
            std::ranges::find_if(presence, [&id](const auto& seen) { return *seen.first == id; });
        const bool left = known == presence.end() ? DraftMarks::find(pending, id) == nullptr : !known->second;
        keeps = keeps && !(left && tally.counts(id).logged > 0);
    });
    return keeps;
}

} // namespace

DrawingDraft DrawingDraft::undo() const {
    std::optional<DraftIdTally> tally = settledTally();
    DrawingDraft draft = finishingErase();
    if (!tally) {
        std::vector<DraftEdit> log = draft.effectiveUndoLog();
        if (log.empty()) {
            return draft;
        }
        draft.undoLog_ = std::move(log);
    } else if (draft.undoLog_.empty()) {
        return draft;
    }
    DraftEdit last = draft.undoLog_.back();
    if (!tally && last.erased() == nullptr) {
        tally = DraftIdTally::of(draft.pending_, draft.undoLog_);
    }
    draft.undoLog_.pop_back();
    if (const auto* erased = last.erased()) {
        draft.pending_ = reinserting(std::move(draft.pending_), erased->removed);
        draft.liveSessionID = erased->liveSessionID;
        draft.roomID = erased->roomID;
        for (const std::string& id : erased->dismissed) {
            draft.dismissed_.erase(id);
        }
    } else {
        const DraftIdTally before = *tally;
        Presence presence;
        bool redoable = true; // whether redoing the entry brings back the tally as it was before
        if (const auto* edits = last.grouped()) {
            tally->adjustLogged(last, -1);
            for (const DraftEdit& edit : std::views::reverse(*edits)) {
                redoable = revert(draft.pending_, *tally, edit, 0, presence) && redoable;
            }
        } else {
            redoable = revert(draft.pending_, *tally, last, -1, presence);
        }
        const bool effective = keepsEffectiveWithout(last, draft.pending_, *tally, presence);
        draft.settleIf(effective, std::move(tally));
        if (effective && redoable) {
            draft.undoLogHint_.beforeUndo = before;
        }
    }
    draft.redoLog_.push_back(std::move(last));
    return draft;
}

DrawingDraft DrawingDraft::redo() const {
    std::optional<DraftIdTally> tally = settledTally();
    // Redoing what undo just undid brings back the tally undo started from.
    std::optional<DraftIdTally> undone = tally ? undoLogHint_.beforeUndo : std::nullopt;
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
    if (!tally) {
        draft.undoLog_ = draft.effectiveUndoLog();
    }
    DraftIdTally* counting = tally && !undone ? &*tally : nullptr;
    if (const auto* edits = last.grouped()) {
        if (counting) {
            counting->adjustLogged(last, 1);
        }
        for (const DraftEdit& edit : *edits) {
            reapply(draft.pending_, counting, edit, 0);
        }
    } else {
        reapply(draft.pending_, counting, last, 1);
    }
    draft.undoLog_.push_back(std::move(last));
    if (undone) {
        tally = std::move(undone);
    }
    draft.settleIf(draft.concernsUnsealedPending(draft.undoLog_.back()), std::move(tally));
    return draft;
}

} // namespace orvi
