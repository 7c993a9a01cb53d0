#include "Orvi/Canvas/Model/CanvasErasing.h"

#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasImages.h"
#include "Orvi/Canvas/Model/CanvasLive.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasTools.h"
#include "OrviCore/Drawing/EraserLayers.h"
#include <QCoroTimer>

namespace orvi {

namespace {

constexpr auto holdPeriod = std::chrono::milliseconds(EraserLayers::holdMillis);

} // namespace

void CanvasErasing::eraseInput(const CanvasInputEvent& event) {
    if (const auto* begin = std::get_if<CanvasInputEvent::Begin>(&event.event)) {
        assign(uncovered_, IdSet{});
        assign(holdAnchor_, std::nullopt);
        assign(lastErasePoint_, std::nullopt);
        uses_.document.commitDraft(uses_.document.draft().beginErase());
        eraseAt(begin->point);
    } else if (const auto* extend = std::get_if<CanvasInputEvent::Extend>(&event.event)) {
        if (!uses_.document.draft().erasing()) {
            return;
        }
        for (const auto& point : extend->points) {
            eraseAt(point);
        }
    } else {
        // An end and a cancel both close the gesture: one undo step when it took anything.
        stopEraseHold();
        uses_.document.commitDraft(uses_.document.draft().endErase());
        uses_.document.scheduleDraftSave();
    }
}

void CanvasErasing::eraseAt(const NormalizedPoint& point) {
    assign(lastErasePoint_, point);
    if (holdAnchor_ && !EraserLayers::stillAt(*holdAnchor_, point, EraserLayers::holdSlop)) {
        stopEraseHold();
    }
    eraseStep(point, false);
    if (!holdAnchor_) {
        armEraseHold(point);
    }
}

void CanvasErasing::eraseStep(const NormalizedPoint& point, bool held) {
    // The live peers' marks lie on top of the user's own.
    std::vector<Mark> candidates = uses_.document.draft().pending();
    auto peers = uses_.live.remoteMarksForDraft();
    std::erase_if(peers,
                  [&](const Mark& mark) { return uses_.document.draft().dismissed().contains(mark.id()); });
    IdSet peerIDs;
    for (const auto& mark : peers) {
        peerIDs.insert(mark.id());
    }
    candidates.insert(candidates.end(), peers.begin(), peers.end());
    auto taken = EraserLayers::take(candidates, uncovered_, held, [&](const Mark& mark) {
        return eraserTouches(mark, point, uses_.tools.width());
    });
    if (!taken) {
        return;
    }
    if (!taken->covered.empty()) {
        auto uncovered = uncovered_;
        for (const auto& mark : taken->covered) {
            uncovered.insert(mark.id());
        }
        assign(uncovered_, std::move(uncovered));
    }
    // A peer's mark is only hidden here; the user's own leaves the draft.
    if (peerIDs.contains(taken->top.id())) {
        uses_.document.commitDraft(uses_.document.draft().dismiss(IdSet{taken->top.id()}));
        uses_.live.countRemoteRevision();
    } else {
        uses_.document.commitDraft(uses_.document.draft().removeMarks(IdSet{taken->top.id()}));
    }
}

bool CanvasErasing::eraserTouches(const Mark& mark, const NormalizedPoint& point, float radius) const {
    auto canvas = uses_.document.draft().aspectRatio();
    if (const auto* stroke = mark.ink()) {
        return stroke->touches(point, radius);
    }
    if (const auto* fill = mark.fill()) {
        return fill->touches(point, radius, canvas);
    }
    if (const auto* sticker = mark.image()) {
        if (sticker->shape) {
            return sticker->touchesOutline(point, canvas, radius * 0.5F, false);
        }
        if (sticker->text) {
            return sticker->covers(point, canvas, radius * 0.5F);
        }
        // A picture is hit on its opaque pixels, once it is decoded.
        auto bitmap = uses_.images.pictures().find(sticker->imageID);
        return bitmap != uses_.images.pictures().end() &&
               opaqueAt(*sticker, *bitmap->second, point, radius, canvas);
    }
    // Restyles are never hit.
    return false;
}

void CanvasErasing::armEraseHold(const NormalizedPoint& point) {
    assign(holdAnchor_, point);
    holds_.cancelAll();
    holds_.start(holdToErase(holds_.token()));
    // A new hold is a change even while one was held.
    eraseHeld_ = true;
    notifyChanged();
}

void CanvasErasing::stopEraseHold() {
    holds_.cancelAll();
    assign(eraseHeld_, false);
    assign(holdAnchor_, std::nullopt);
}

QCoro::Task<> CanvasErasing::holdToErase(CancellationToken token) {
    auto sleep = uses_.setup.steadySleep();
    while (!token.isCancelled()) {
        co_await sleep(holdPeriod);
        if (token.isCancelled() || !lastErasePoint_ || !holdAnchor_) {
            co_return;
        }
        auto point = *lastErasePoint_;
        if (!EraserLayers::stillAt(point, *holdAnchor_, EraserLayers::holdSlop)) {
            co_return;
        }
        eraseStep(point, true);
    }
}

} // namespace orvi
