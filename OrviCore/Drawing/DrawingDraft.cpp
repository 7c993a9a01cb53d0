#include "OrviCore/Drawing/DrawingDraft.h"

#include "OrviCore/Drawing/DraftMarks.h"

#include <algorithm>
#include <ranges>

namespace orvi {

namespace {

// Whether the edit still concerns the marks named by either set.
bool stillApplies(const DraftEdit& edit, const IdSet& liveIDs, const IdSet& erasedIDs) {
    const auto named = [&](const std::string& id) { return liveIDs.contains(id) || erasedIDs.contains(id); };
    if (const Mark* mark = edit.added()) {
        return named(mark->id());
    }
    if (const auto* changed = edit.changed()) {
        return named(changed->after.id());
    }
    if (const auto* edits = edit.grouped()) {
        return std::ranges::any_of(
            *edits, [&](const DraftEdit& inner) { return stillApplies(inner, liveIDs, erasedIDs); });
    }
    return true; // an erase is never pruned
}

// The ids of the marks that the erase entries at the top of the log removed.
IdSet erasedIDs(const EditLog& log) {
    IdSet ids;
    for (const DraftEdit& edit : log) {
        if (const auto* erased = edit.erased()) {
            for (const IndexedMark& removed : erased->removed) {
                ids.insert(removed.mark.id());
            }
        }
    }
    return ids;
}

} // namespace

DrawingDraft::DrawingDraft(CanvasBackground background, MarkList committed, MarkList pending, EditLog undoLog,
                           std::optional<std::string> liveSessionID, std::optional<std::string> roomID,
                           IdSet dismissed, IdSet sealed)
    : background(std::move(background)), liveSessionID(std::move(liveSessionID)), roomID(std::move(roomID)),
      committed(std::move(committed)), pending_(std::move(pending)), undoLog_(std::move(undoLog)),
      dismissed_(std::move(dismissed)), sealed_(std::move(sealed)) {}

DrawingDraft DrawingDraft::of(const Drawing& drawing) {
    return DrawingDraft(drawing.background, drawing.marks, {}, {}, std::nullopt, std::nullopt, {}, {});
}

std::vector<Mark> DrawingDraft::visibleMarks() const {
    std::vector<Mark> marks = committed;
    marks.insert(marks.end(), pending_.begin(), pending_.end());
    return marks;
}

bool DrawingDraft::canUndo() const {
    // Any unsealed pending mark has an entry in the effective log; without one, only entries that
    // survive pruning against an empty pending list count. Nothing is copied to find out.
    if (hasUnsavedWork()) {
        return true;
    }
    const IdSet none;
    const IdSet erased = erasedIDs(undoLog_);
    return std::ranges::any_of(undoLog_,
                               [&](const DraftEdit& edit) { return stillApplies(edit, none, erased); });
}

bool DrawingDraft::hasUnsavedWork() const {
    return std::ranges::any_of(pending_, [this](const Mark& mark) { return !sealed_.contains(mark.id()); });
}

std::vector<Mark> DrawingDraft::unsealedPending() const {
    std::vector<Mark> marks;
    std::ranges::copy_if(pending_, std::back_inserter(marks),
                         [this](const Mark& mark) { return !sealed_.contains(mark.id()); });
    return marks;
}

std::vector<DraftEdit> DrawingDraft::effectiveUndoLog() const {
    return prunedUndoLog(undoLog_, MarkList(unsealedPending()));
}

std::vector<DraftEdit> DrawingDraft::prunedUndoLog(const EditLog& log, const MarkList& marks) {
    const IdSet liveIDs = DraftMarks::ids(marks);
    const IdSet erased = erasedIDs(log);
    std::vector<DraftEdit> kept;
    IdSet coveredIDs;
    for (const DraftEdit& edit : log) {
        if (const auto* edits = edit.grouped()) {
            std::vector<DraftEdit> applying;
            for (const DraftEdit& inner : *edits) {
                if (stillApplies(inner, liveIDs, erased)) {
                    if (const Mark* mark = inner.added()) {
                        coveredIDs.insert(mark->id());
                    }
                    applying.push_back(inner);
                }
            }
            if (!applying.empty()) {
                kept.push_back(DraftEdit::grouped(std::move(applying)));
            }
        } else if (stillApplies(edit, liveIDs, erased)) {
            if (const Mark* mark = edit.added()) {
                coveredIDs.insert(mark->id());
            }
            kept.push_back(edit);
        }
    }
    std::vector<DraftEdit> result;
    result.reserve(marks.size() + kept.size());
    for (const Mark& mark : marks) {
        if (!coveredIDs.contains(mark.id())) {
            result.push_back(DraftEdit::added(mark));
        }
    }
    std::ranges::move(kept, std::back_inserter(result));
    return result;
}

DrawingDraft DrawingDraft::add(const Stroke& stroke) const {
    if (stroke.isEmpty()) {
        return *this;
    }
    return appendingMark(Mark::ink(stroke));
}

DrawingDraft DrawingDraft::add(const Sticker& sticker) const {
    return appendingMark(Mark::image(sticker));
}

DrawingDraft DrawingDraft::add(const Fill& fill) const {
    return appendingMark(Mark::fill(fill));
}

DrawingDraft DrawingDraft::add(const StyleEdit& edit) const {
    return appendingMark(Mark::restyle(edit));
}

DrawingDraft DrawingDraft::appendingMark(Mark mark) const {
    std::optional<DraftIdTally> tally = settledTally();
    DrawingDraft draft = finishingErase();
    if (!tally) {
        draft.undoLog_ = draft.effectiveUndoLog();
    }
    draft.pending_.push_back(mark);
    draft.undoLog_.push_back(DraftEdit::added(std::move(mark)));
    if (tally) {
        tally->adjust(draft.pending_.back().id(), {.pending = 1, .logged = 1}); // the mark and its entry
    }
    draft.settleIf(draft.concernsUnsealedPending(draft.undoLog_.back()), std::move(tally));
    draft.forgetUndone();
    return draft;
}

DrawingDraft DrawingDraft::change(const Sticker& sticker) const {
    const Mark* found = DraftMarks::find(pending_, sticker.stickerID);
    if (found == nullptr) {
        return finishingErase();
    }
    return replacingPending(*found, Mark::image(sticker));
}

DrawingDraft DrawingDraft::recolorPending(const std::string& id, uint32_t argb) const {
    if (sealed_.contains(id)) {
        return *this;
    }
    const Mark* found = DraftMarks::find(pending_, id);
    if (found == nullptr) {
        return *this;
    }
    if (const Fill* fill = found->fill()) {
        return replacingPending(*found, Mark::fill(fill->withColor(argb)));
    }
    if (const Stroke* stroke = found->ink(); stroke != nullptr && stroke->isRestylable()) {
        return replacingPending(*found, Mark::ink(stroke->withColor(argb)));
    }
    return *this;
}

DrawingDraft DrawingDraft::replacingPending(const Mark& before, const Mark& after) const {
    std::optional<DraftIdTally> tally = settledTally();
    DrawingDraft draft = finishingErase();
    if (before == after || std::ranges::find(draft.pending_, before) == draft.pending_.end()) {
        return draft;
    }
    if (!tally) {
        draft.undoLog_ = draft.effectiveUndoLog();
    }
    DraftMarks::replaceByID(draft.pending_, after);
    draft.undoLog_.push_back(DraftEdit::changed(before, after));
    if (tally) {
        tally->adjustLogged(draft.undoLog_.back(), 1);
    }
    draft.settleIf(draft.concernsUnsealedPending(draft.undoLog_.back()), std::move(tally));
    draft.forgetUndone();
    return draft;
}

DrawingDraft DrawingDraft::groupLastEdits(int64_t count) const {
    if (count < 2 || static_cast<uint64_t>(count) > undoLog_.size()) {
        return *this;
    }
    const auto tail = undoLog_.end() - count;
    const bool groupable = std::all_of(tail, undoLog_.end(), [](const DraftEdit& edit) {
        return edit.added() != nullptr || edit.changed() != nullptr;
    });
    if (!groupable) {
        return *this;
    }
    DrawingDraft draft = *this;
    std::vector<DraftEdit> edits(tail, undoLog_.end());
    for (int64_t i = 0; i < count; ++i) {
        draft.undoLog_.pop_back();
    }
    draft.undoLog_.push_back(DraftEdit::grouped(std::move(edits)));
    return draft;
}

void DrawingDraft::forgetUndone() {
    redoLog_.clear();
    cleared_.reset();
}

bool DrawingDraft::concernsUnsealedPending(const DraftEdit& edit) const {
    bool all = true;
    const bool named = DraftMarks::forEachNamedID(edit, [&](const std::string& id) {
        all = all && !sealed_.contains(id) &&
              std::ranges::any_of(std::views::reverse(pending_),
                                  [&id](const Mark& mark) { return mark.id() == id; });
    });
    return named && all;
}

void DrawingDraft::settleIf(bool effective, std::optional<DraftIdTally> tally) {
    if (effective) {
        undoLogHint_.tally = tally ? std::move(*tally) : DraftIdTally::of(pending_, undoLog_);
    }
}

void DrawingDraft::dropLiveIDsWhenEmpty() {
    if (pending_.empty()) {
        liveSessionID.reset();
        roomID.reset();
    }
}

} // namespace orvi
