#include "Orvi/Canvas/CanvasModel.h"

#include <algorithm>

namespace orvi {

namespace {

// The peers' marks the canvas holds by no other road and the user did not erase, in their order.
std::vector<Mark> unknownAndKept(std::vector<Mark> marks, const IdSet& known, const IdSet& dismissed) {
    std::erase_if(
        marks, [&](const Mark& mark) { return known.contains(mark.id()) || dismissed.contains(mark.id()); });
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

SharedList<Mark> CanvasModel::remoteMarksToShow() const {
    // Until a peer hands its work over, nothing of the peers' can be known or erased here.
    const bool handedOver = std::ranges::any_of(remote_.byPeer(), [](const auto& entry) {
        return entry.second.handedOver && !entry.second.strokes.completedMarks().empty();
    });
    if (!handedOver) {
        return remoteCompleted_;
    }
    auto known = knownMarkIDs();
    if (!shownRemote_ || shownRemote_->remoteRevision != remoteRevision_ || shownRemote_->known != known ||
        shownRemote_->dismissed != draft_.dismissed()) {
        auto marks = unknownAndKept(remoteCompleted_.items(), known, draft_.dismissed());
        shownRemote_ = ShownRemote{remoteRevision_, std::move(known), draft_.dismissed(), std::move(marks)};
    }
    return shownRemote_->marks;
}

DrawingDraft CanvasModel::adoptRoomCommit() const {
    auto peers = remoteMarksForDraft();
    auto present = remoteMarksInProgress();
    peers.insert(peers.end(), std::make_move_iterator(present.begin()),
                 std::make_move_iterator(present.end()));
    if (peers.empty()) {
        return draft_;
    }
    const auto& live = services_.live;
    auto posting = draft_.posting(
        peers, {live ? live->sessionID() : std::nullopt, live ? live->roomID() : std::nullopt});
    return DrawingDraft(posting.background, posting.committed, markOrder_.sorted(posting.pending()), {},
                        posting.liveSessionID, posting.roomID, {}, {});
}

} // namespace orvi
