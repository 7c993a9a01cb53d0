// Operations on a drawing draft as a whole: clearing, sealing, rebasing onto the note's new marks,
// and handing the draft over to a post.
#include "OrviCore/Drawing/DrawingDraft.h"

#include "OrviCore/Drawing/DraftMarks.h"

#include <algorithm>

namespace orvi {

DrawingDraft DrawingDraft::clearPending() const {
    DrawingDraft draft = finishingErase();
    std::vector<Mark> unsealed = draft.unsealedPending();
    if (unsealed.empty()) {
        return draft;
    }
    draft.cleared_ = ClearedContribution{std::move(unsealed), draft.liveSessionID, draft.roomID};
    draft.pending_.eraseIf([&draft](const Mark& mark) { return !draft.sealed_.contains(mark.id()); });
    draft.undoLog_.clear();
    draft.redoLog_.clear();
    if (draft.sealed_.empty()) {
        draft.liveSessionID.reset();
        draft.roomID.reset();
    }
    return draft;
}

DrawingDraft DrawingDraft::seal(const IdSet& ids) const {
    DrawingDraft draft = *this;
    for (const Mark& mark : pending_) {
        if (ids.contains(mark.id())) {
            draft.sealed_.insert(mark.id());
        }
    }
    draft.undoLog_.clear();
    draft.forgetUndone();
    return draft;
}

DrawingDraft DrawingDraft::rebased(std::vector<Mark> onto, CanvasBackground newBackground) const {
    DrawingDraft draft = finishingErase();
    const IdSet ids = DraftMarks::ids(onto);
    draft.committed = std::move(onto);
    draft.background = std::move(newBackground);
    if (ids.empty()) {
        return draft;
    }
    DraftMarks::removeIDs(draft.pending_, ids);
    for (const std::string& id : ids) {
        draft.sealed_.erase(id);
        draft.dismissed_.erase(id);
    }
    draft.dropLiveIDsWhenEmpty();
    return draft;
}

DrawingDraft DrawingDraft::posting(const std::vector<Mark>& marks, const Occasion& occasion) const {
    std::vector<Mark> fresh = unsealedPending();
    const IdSet unsealedIDs = DraftMarks::ids(fresh);
    std::ranges::copy_if(marks, std::back_inserter(fresh),
                         [&unsealedIDs](const Mark& mark) { return !unsealedIDs.contains(mark.id()); });
    return DrawingDraft(background, committed, std::move(fresh), {},
                        liveSessionID ? liveSessionID : occasion.liveSessionID,
                        roomID ? roomID : occasion.roomID, {}, {});
}

std::optional<DrawingDraft> DrawingDraft::withBackground(CanvasBackground newBackground) const {
    if (!committed.empty() || !pending_.empty()) {
        return std::nullopt;
    }
    DrawingDraft draft = *this;
    draft.background = std::move(newBackground);
    return draft;
}

} // namespace orvi
