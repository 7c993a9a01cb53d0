#include "Orvi/Canvas/CanvasModel.h"

#include <algorithm>

namespace orvi {

namespace {

// The peers' marks the canvas holds by no other road and the user did not erase, in their order.
std::vector<Mark> unknownAndKept(std::vector<Mark> marks, const IdSet& known, const IdSet& dismissed) {
    std::erase_if(marks,
                  [&](const Mark& mark) { return known.contains(mark.id()) || dismissed.contains(mark.id()); });
    return marks;
}

} // namespace

IdSet CanvasModel::knownMarkIDs() const {
    IdSet known = committedElsewhereIDs_;
    for (const auto& contribution : queued_) {
        for (const auto& mark : contribution.marks) {
            known.insert(mark.id());
        }
    }
    return known;
}

std::vector<Mark> CanvasModel::remoteMarksForDraft() const {
    auto marks = remote_.handedOverMarks();
    if (marks.empty()) {
        return marks;
    }
    return unknownAndKept(std::move(marks), knownMarkIDs(), draft_.dismissed());
}

std::vector<Mark> CanvasModel::remoteMarksInProgress() const {
    auto marks = remote_.presentMarks();
    if (marks.empty()) {
        return marks;
    }
    return unknownAndKept(std::move(marks), knownMarkIDs(), draft_.dismissed());
}

std::vector<Mark> CanvasModel::remoteMarksToShow() const {
    auto marks = remote_.completedMarks();
    // Until a peer hands its work over, nothing of the peers' can be known or erased here.
    if (remote_.handedOverMarks().empty()) {
        return marks;
    }
    return unknownAndKept(std::move(marks), knownMarkIDs(), draft_.dismissed());
}

DrawingDraft CanvasModel::adoptRoomCommit() const {
    auto peers = remoteMarksForDraft();
    auto present = remoteMarksInProgress();
    peers.insert(peers.end(), std::make_move_iterator(present.begin()), std::make_move_iterator(present.end()));
    if (peers.empty()) {
        return draft_;
    }
    const auto& live = services_.live;
    auto posting = draft_.posting(peers, {live ? live->sessionID() : std::nullopt,
                                          live ? live->roomID() : std::nullopt});
    return DrawingDraft(posting.background, posting.committed, markOrder_.sorted(posting.pending()), {},
                        posting.liveSessionID, posting.roomID, {}, {});
}

} // namespace orvi
