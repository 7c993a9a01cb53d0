#include "Orvi/Canvas/Model/CanvasSharing.h"

#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasHand.h"
#include "Orvi/Canvas/Model/CanvasInk.h"
#include "Orvi/Canvas/Model/CanvasLive.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include <algorithm>

namespace orvi {

namespace {

// The most points one live message carries.
constexpr size_t pointsPerMessage = 64;
// A held sticker goes out at most this often.
constexpr int64_t heldShareMillis = 50;

} // namespace

void CanvasSharing::shareWithNewcomer() {
    // A newcomer gets the whole unposted drawing: pictures and text first, restyles last.
    strokeStartMissed_ = strokeStartMissed_ || liveBatcher_.isOpen();
    const auto marks = marksToShare();
    for (auto kind : {EditKind::sticker, EditKind::fill, EditKind::stroke, EditKind::style}) {
        for (const auto& mark : marks) {
            if (mark.kind() == kind) {
                shareMark(mark);
            }
        }
    }
}

void CanvasSharing::forgetShared(const IdSet& marks) {
    for (const auto& id : marks) {
        sharedMarks_.erase(id);
    }
}

void CanvasSharing::stopHeldShare() {
    heldShares_.cancelAll();
    heldShareWaiting_ = false;
}

void CanvasSharing::sendAll(const std::vector<LiveStrokeOperation>& operations) {
    for (const auto& operation : operations) {
        uses_.setup.services().live->send(operation);
    }
}

void CanvasSharing::beginLiveStroke() {
    const auto points = uses_.ink.inProgress();
    const auto* stroke = uses_.ink.strokeInProgress();
    if (!uses_.setup.services().live || !uses_.live.liveNoteID() || points.empty() || !stroke) {
        return;
    }
    sharedPoints_ = 1;
    sharedStart_ = points.front();
    strokeStartMissed_ = false;
    uses_.setup.services().live->send(liveBatcher_.begin(
        uses_.ink.inProgressID(), stroke->tool, stroke->colorARGB, stroke->width, points.front(),
        uses_.setup.wallClock(), stroke->glitterColors, stroke->brushRecipe));
}

void CanvasSharing::streamLivePoints() {
    if (!uses_.setup.services().live || !liveBatcher_.isOpen()) {
        return;
    }
    // Points the smoother may still move wait.
    const auto points = uses_.ink.inProgress();
    const auto count = static_cast<int64_t>(points.size());
    const int64_t limit = uses_.ink.settledPoints(count);
    if (sharedPoints_ >= limit) {
        return;
    }
    const int64_t now = uses_.setup.wallClock();
    for (auto index = sharedPoints_; index < limit; ++index) {
        if (auto batch = liveBatcher_.add(points[static_cast<size_t>(index)], now)) {
            uses_.setup.services().live->send(*batch);
        }
    }
    sharedPoints_ = limit;
}

void CanvasSharing::endLiveStroke() {
    if (!uses_.setup.services().live || !liveBatcher_.isOpen()) {
        return;
    }
    const int64_t now = uses_.setup.wallClock();
    const auto points = uses_.ink.inProgress();
    for (auto index = static_cast<size_t>(sharedPoints_); index < points.size(); ++index) {
        if (auto batch = liveBatcher_.add(points[index], now)) {
            uses_.setup.services().live->send(*batch);
        }
    }
    sendAll(liveBatcher_.end(now));
    sharedPoints_ = 0;
    // The stroke as the peers put it together, so that keeping the same stroke sends nothing more;
    // a device that came in after its begin put nothing together and gets it whole from the sync.
    // The first point went out before the smoother settled it; where it moved since, the kept
    // stroke differs and goes again whole.
    std::vector<NormalizedPoint> sent(points.begin(), points.end());
    if (!sent.empty()) {
        sent.front() = sharedStart_;
    }
    if (auto stroke = uses_.ink.frozenStroke(std::move(sent)); stroke && !strokeStartMissed_) {
        sharedMarks_.insert_or_assign(stroke->strokeID, Mark::ink(*stroke));
    }
    strokeStartMissed_ = false;
}

void CanvasSharing::cancelLiveStroke() {
    if (!uses_.setup.services().live || !liveBatcher_.isOpen()) {
        return;
    }
    sendAll(liveBatcher_.cancel());
    sharedPoints_ = 0;
}

std::vector<Mark> CanvasSharing::marksToShare() const {
    auto marks = uses_.document.draft().unsealedPending();
    if (uses_.hand.activeSticker()) {
        std::erase_if(marks,
                      [&](const Mark& mark) { return mark.id() == uses_.hand.activeSticker()->stickerID; });
        marks.push_back(Mark::image(*uses_.hand.activeSticker()));
    }
    return marks;
}

void CanvasSharing::withdrawShared(const Mark& mark) {
    auto& live = *uses_.setup.services().live;
    switch (mark.kind()) {
    case EditKind::stroke:
        live.send(LiveStrokeOperation::Cancel{mark.id()});
        break;
    case EditKind::sticker:
        live.withdrawSticker(mark.id());
        break;
    case EditKind::fill:
        live.withdrawFill(mark.id());
        break;
    case EditKind::style:
        live.withdrawStyle(mark.id());
        break;
    }
}

void CanvasSharing::syncSharedMarks() {
    if (!uses_.setup.services().live || !uses_.live.liveNoteID()) {
        return;
    }
    const auto marks = marksToShare();
    IdSet ids;
    for (const auto& mark : marks) {
        ids.insert(mark.id());
    }
    // Withdrawals go out before what is new, so a peer never holds both.
    for (auto entry = sharedMarks_.begin(); entry != sharedMarks_.end();) {
        if (ids.contains(entry->first)) {
            ++entry;
            continue;
        }
        withdrawShared(entry->second);
        entry = sharedMarks_.erase(entry);
    }
    for (const auto& mark : marks) {
        const auto shared = sharedMarks_.find(mark.id());
        if (shared == sharedMarks_.end() || !(shared->second == mark)) {
            shareMark(mark);
        }
    }
}

void CanvasSharing::shareMark(const Mark& mark) {
    const auto& live = uses_.setup.services().live;
    if (!live) {
        return;
    }
    if (const auto* stroke = mark.ink()) {
        const auto& points = stroke->points;
        if (points.empty()) {
            return;
        }
        live->send(LiveStrokeOperation::Begin{.strokeId = stroke->strokeID,
                                              .tool = stroke->tool,
                                              .colorARGB = stroke->colorARGB,
                                              .width = stroke->width,
                                              .points = {points.front()},
                                              .brushVersion = stroke->brushVersion,
                                              .glitterColors = stroke->glitterColors,
                                              .brushRecipe = stroke->brushRecipe});
        for (size_t from = 1; from < points.size(); from += pointsPerMessage) {
            const auto to = std::min(points.size(), from + pointsPerMessage);
            live->send(LiveStrokeOperation::Points{stroke->strokeID,
                                                   {points.begin() + static_cast<std::ptrdiff_t>(from),
                                                    points.begin() + static_cast<std::ptrdiff_t>(to)}});
        }
        live->send(LiveStrokeOperation::End{stroke->strokeID});
    } else if (const auto* sticker = mark.image()) {
        live->placeSticker(*sticker);
    } else if (const auto* fill = mark.fill()) {
        live->placeFill(*fill);
    } else if (const auto* edit = mark.restyle()) {
        live->editStyle(*edit);
    }
    sharedMarks_.insert_or_assign(mark.id(), mark);
}

void CanvasSharing::shareHeldSticker() {
    if (!uses_.setup.services().live || !uses_.live.liveNoteID()) {
        return;
    }
    const int64_t now = uses_.setup.wallClock();
    const int64_t wait = lastInHandShare_ + heldShareMillis - now;
    if (wait < 1) {
        stopHeldShare();
        lastInHandShare_ = now;
        syncSharedMarks();
        return;
    }
    // A share already waiting sends the sticker as it is when it fires.
    if (!heldShareWaiting_) {
        heldShareWaiting_ = true;
        heldShares_.start(shareHeldStickerLater(std::chrono::milliseconds(wait), heldShares_.token()));
    }
}

// The wait is a few tens of milliseconds, which an ending scope waits out.
QCoro::Task<> CanvasSharing::shareHeldStickerLater(std::chrono::milliseconds wait, CancellationToken token) {
    auto sleep = uses_.setup.steadySleep();
    co_await sleep(wait);
    if (token.isCancelled()) {
        co_return;
    }
    heldShareWaiting_ = false;
    lastInHandShare_ = uses_.setup.wallClock();
    syncSharedMarks();
}

void CanvasSharing::stampDraftWithLiveRoom() {
    const auto& live = uses_.setup.services().live;
    if (!live || !uses_.live.liveNoteID() || uses_.document.draft().liveSessionID ||
        uses_.document.draft().roomID || !uses_.document.draft().hasUnsavedWork()) {
        return;
    }
    auto session = live->sessionID();
    auto room = live->roomID();
    if (!session && !room) {
        return;
    }
    auto stamped = uses_.document.draft();
    stamped.liveSessionID = std::move(session);
    stamped.roomID = std::move(room);
    uses_.document.replaceDraft(std::move(stamped));
}

void CanvasSharing::withdrawSharedMarks(const IdSet& marks, const IdSet& comments) {
    if (!uses_.setup.services().live || (marks.empty() && comments.empty())) {
        return;
    }
    uses_.setup.services().live->commit(marks, comments);
    for (const auto& id : marks) {
        sharedMarks_.erase(id);
    }
}

void CanvasSharing::withdrawAllSharedMarks() {
    if (!uses_.setup.services().live || !uses_.live.liveNoteID()) {
        return;
    }
    for (const auto& [id, mark] : std::exchange(sharedMarks_, {})) {
        withdrawShared(mark);
    }
}

} // namespace orvi
