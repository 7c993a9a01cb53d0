#include "Orvi/Canvas/CanvasModel.h"

#include "Orvi/Domain/WallClock.h"

#include <QCoroTimer>

#include <algorithm>

namespace orvi {

namespace {

// The most points one live message carries.
constexpr size_t pointsPerMessage = 64;
// A held sticker goes out at most this often.
constexpr int64_t heldShareMillis = 50;

QCoro::Task<> timerSleep(std::chrono::milliseconds duration) {
    co_await QCoro::sleepFor(duration);
}

} // namespace

int64_t CanvasModel::wallClock() const {
    if (services_.now) {
        return services_.now();
    }
    return wallClockMillis();
}

std::function<QCoro::Task<>(std::chrono::milliseconds)> CanvasModel::steadySleep() const {
    return services_.sleep ? services_.sleep : timerSleep;
}

void CanvasModel::sendAll(const std::vector<LiveStrokeOperation>& operations) {
    for (const auto& operation : operations) {
        services_.live->send(operation);
    }
}

void CanvasModel::beginLiveStroke() {
    const auto points = inProgress();
    const auto* stroke = strokeInProgress();
    if (!services_.live || !liveNoteID_ || points.empty() || !stroke) {
        return;
    }
    sharedPoints_ = 1;
    sharedStart_ = points.front();
    strokeStartMissed_ = false;
    services_.live->send(liveBatcher_.begin(inProgressID_, stroke->tool, stroke->colorARGB, stroke->width,
                                            points.front(), wallClock(), stroke->glitterColors,
                                            stroke->brushRecipe));
}

void CanvasModel::streamLivePoints() {
    if (!services_.live || !liveBatcher_.isOpen()) {
        return;
    }
    // Points the smoother may still move wait.
    const auto points = inProgress();
    const auto count = static_cast<int64_t>(points.size());
    const int64_t limit = std::min(smoother_ ? smoother_->settled() : count, count);
    if (sharedPoints_ >= limit) {
        return;
    }
    const int64_t now = wallClock();
    for (auto index = sharedPoints_; index < limit; ++index) {
        if (auto batch = liveBatcher_.add(points[static_cast<size_t>(index)], now)) {
            services_.live->send(*batch);
        }
    }
    sharedPoints_ = limit;
}

void CanvasModel::endLiveStroke() {
    if (!services_.live || !liveBatcher_.isOpen()) {
        return;
    }
    const int64_t now = wallClock();
    const auto points = inProgress();
    for (auto index = static_cast<size_t>(sharedPoints_); index < points.size(); ++index) {
        if (auto batch = liveBatcher_.add(points[index], now)) {
            services_.live->send(*batch);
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
    if (auto stroke = frozenStroke(std::move(sent)); stroke && !strokeStartMissed_) {
        sharedMarks_.insert_or_assign(stroke->strokeID, Mark::ink(*stroke));
    }
    strokeStartMissed_ = false;
}

void CanvasModel::cancelLiveStroke() {
    if (!services_.live || !liveBatcher_.isOpen()) {
        return;
    }
    sendAll(liveBatcher_.cancel());
    sharedPoints_ = 0;
}

std::vector<Mark> CanvasModel::marksToShare() const {
    auto marks = draft_.unsealedPending();
    if (activeSticker_) {
        std::erase_if(marks, [&](const Mark& mark) { return mark.id() == activeSticker_->stickerID; });
        marks.push_back(Mark::image(*activeSticker_));
    }
    return marks;
}

void CanvasModel::withdrawShared(const Mark& mark) {
    auto& live = *services_.live;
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

void CanvasModel::syncSharedMarks() {
    if (!services_.live || !liveNoteID_) {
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

void CanvasModel::shareMark(const Mark& mark) {
    const auto& live = services_.live;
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

void CanvasModel::shareHeldSticker() {
    if (!services_.live || !liveNoteID_) {
        return;
    }
    const int64_t now = wallClock();
    const int64_t wait = lastInHandShare_ + heldShareMillis - now;
    if (wait < 1) {
        if (inHandShare_) {
            std::exchange(inHandShare_, nullptr)->cancel();
        }
        lastInHandShare_ = now;
        syncSharedMarks();
        return;
    }
    // A share already waiting sends the sticker as it is when it fires.
    if (!inHandShare_) {
        inHandShare_ = TaskHandle::start([this, wait](auto handle) {
            return shareHeldStickerLater(std::move(handle), this, std::chrono::milliseconds(wait));
        });
    }
}

QCoro::Task<> CanvasModel::shareHeldStickerLater(std::shared_ptr<const TaskHandle> handle,
                                                 QPointer<CanvasModel> model,
                                                 std::chrono::milliseconds wait) {
    auto sleep = model->steadySleep();
    co_await sleep(wait);
    if (handle->isCancelled() || !model) {
        co_return;
    }
    model->inHandShare_ = nullptr;
    model->lastInHandShare_ = model->wallClock();
    model->syncSharedMarks();
}

void CanvasModel::stampDraftWithLiveRoom() {
    const auto& live = services_.live;
    if (!live || !liveNoteID_ || draft_.liveSessionID || draft_.roomID || !draft_.hasUnsavedWork()) {
        return;
    }
    auto session = live->sessionID();
    auto room = live->roomID();
    if (!session && !room) {
        return;
    }
    auto stamped = draft_;
    stamped.liveSessionID = std::move(session);
    stamped.roomID = std::move(room);
    replaceDraft(std::move(stamped));
}

void CanvasModel::withdrawSharedMarks(const IdSet& marks, const IdSet& comments) {
    if (!services_.live || (marks.empty() && comments.empty())) {
        return;
    }
    services_.live->commit(marks, comments);
    for (const auto& id : marks) {
        sharedMarks_.erase(id);
    }
}

void CanvasModel::withdrawAllSharedMarks() {
    if (!services_.live || !liveNoteID_) {
        return;
    }
    for (const auto& [id, mark] : std::exchange(sharedMarks_, {})) {
        withdrawShared(mark);
    }
}

} // namespace orvi
