#include "Orvi/Canvas/Model/CanvasFill.h"

#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasImages.h"
#include "Orvi/Canvas/Model/CanvasLive.h"
#include "Orvi/Canvas/Model/CanvasOpening.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasTools.h"
#include "Orvi/Canvas/Model/CanvasView.h"
#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Fill/FillRaster.h"
#include "OrviCore/Usage/UsageKeys.h"
#include <QLoggingCategory>
#include <QThreadPool>

#include <utility>

namespace orvi {

namespace {

Q_LOGGING_CATEGORY(fillLog, "app.orvi.fill")

// The finger reaches four screen points.
constexpr float fingerPoints = 4;

} // namespace

// What a fill works on: taken once at the tap, so later edits never reach a running fill.
struct CanvasFill::FillSnapshot {
    NormalizedPoint tap;
    std::vector<Mark> marks;
    CanvasAspectRatio aspectRatio;
    float tolerance = 0;
    uint32_t colorARGB = 0;
    std::string fillID;
    std::string authorUserID;
    std::string authorDeviceID;
    uint32_t paperARGB = 0xFFFFFFFF;
    IdSet pendingEditable;
    IdSet committedIDs;
    PictureBitmaps pictures;
    std::shared_ptr<const PixelSurface> backgroundImage;

    bool editable(const std::string& id) const {
        return pendingEditable.contains(id) || committedIDs.contains(id);
    }
    // Whether a sticker hides the canvas at the point: a picture on its opaque pixels once decoded,
    // anywhere in its box before.
    bool covers(const Sticker& sticker, const NormalizedPoint& point) const {
        if (sticker.shape) {
            return sticker.touchesOutline(point, aspectRatio, 0, false);
        }
        if (!sticker.covers(point, aspectRatio, 0)) {
            return false;
        }
        auto bitmap = sticker.text ? pictures.end() : pictures.find(sticker.imageID);
        if (bitmap == pictures.end()) {
            return true;
        }
        return opaqueAt(sticker, *bitmap->second, point, 0, aspectRatio);
    }
    FillDiagnostic line(const FillTarget& target, std::string result,
                        std::optional<std::string> detail = {}) const {
        return {std::nullopt, tap, aspectRatio, target, colorARGB, std::move(result), std::move(detail)};
    }
};

float CanvasFill::currentFillTolerance() const {
    if (uses_.view.paperWidthPoints() > 0 && uses_.view.scale() > 0) {
        return fingerPoints / (uses_.view.paperWidthPoints() * uses_.view.scale());
    }
    return fillTolerance_;
}

std::shared_ptr<CanvasFill::FloorAnswer> CanvasFill::askFloor() {
    auto answer = std::make_shared<FloorAnswer>();
    std::optional<std::string> conversationID;
    if (const auto* conversation = uses_.setup.target().conversation()) {
        conversationID = conversation->rawValue;
    } else if (uses_.setup.target().note() && uses_.opening.note()) {
        conversationID = uses_.opening.note()->conversationId;
    }
    logs_.start(lookUpFloor(answer, uses_.setup.services().revisionFloor, std::move(conversationID)));
    return answer;
}

QCoro::Task<> CanvasFill::lookUpFloor(std::shared_ptr<FloorAnswer> answer,
                                      std::function<QCoro::Task<std::optional<int64_t>>(std::string)> lookup,
                                      std::optional<std::string> conversationID) {
    if (lookup && conversationID) {
        answer->floor = co_await lookup(std::move(*conversationID));
    }
    answer->known = true;
    for (auto line : std::exchange(answer->lines, {})) {
        line.resume();
    }
}

void CanvasFill::endWork() {
    fills_.end();
    warming_.end();
    logs_.end();
}

std::vector<Mark> CanvasFill::marksToFill() const {
    std::vector<Mark> marks = uses_.document.draft().visibleMarks();
    const SharedList<Mark> peers = uses_.live.remoteMarksToShow();
    marks.insert(marks.end(), peers.items().begin(), peers.items().end());
    return marks;
}

void CanvasFill::warmWalls() {
    if (uses_.tools.tool() != DrawingTool::fill) {
        return;
    }
    std::vector<Mark> marks = marksToFill();
    const CanvasAspectRatio aspectRatio = uses_.document.draft().aspectRatio();
    if (warmings_ > 0 && marks == warmedMarks_ && aspectRatio == warmedAspectRatio_) {
        return;
    }
    // Only the walls of the marks as they are now are worth finishing.
    warming_.cancelAll();
    warmedMarks_ = marks;
    warmedAspectRatio_ = aspectRatio;
    ++warmings_;
    warming_.start(warm(std::move(marks), aspectRatio, warming_.token()));
}

QCoro::Task<> CanvasFill::warm(std::vector<Mark> marks, CanvasAspectRatio aspectRatio,
                               CancellationToken token) {
    auto prepare = [marks = std::move(marks), aspectRatio, cancelled = token.check()] {
        return FillRaster::prepareWalls(marks, aspectRatio, cancelled);
    };
    co_await runOn(*QThreadPool::globalInstance(), std::move(prepare));
}

void CanvasFill::fill(const NormalizedPoint& tap) {
    Q_ASSERT(onCanvasThread());
    if (filling_) {
        return;
    }
    assign(fillFailed_, false);
    assign(fillTolerance_, currentFillTolerance());
    auto request = std::make_shared<FillSnapshot>();
    request->tap = tap;
    // The peers' lines bound a region as the surface shows them, over the user's own.
    request->marks = marksToFill();
    request->aspectRatio = uses_.document.draft().aspectRatio();
    request->tolerance = fillTolerance_;
    request->colorARGB = uses_.tools.inkARGB();
    request->fillID = newLowerCaseUUID();
    request->authorUserID = uses_.setup.author().userID;
    request->authorDeviceID = uses_.setup.author().deviceID;
    request->paperARGB = uses_.document.draft().background.colour().value_or(0xFFFFFFFF);
    for (const auto& mark : uses_.document.draft().pending()) {
        if (!uses_.document.draft().sealed().contains(mark.id())) {
            request->pendingEditable.insert(mark.id());
        }
    }
    for (const auto& mark : uses_.document.draft().committed) {
        request->committedIDs.insert(mark.id());
    }
    request->pictures = uses_.images.pictures();
    request->backgroundImage = uses_.opening.paperPhoto();
    auto floor = askFloor();
    assign(filling_, true);
    fills_.start(runFill(std::move(request), std::move(floor), fills_.token()));
}

QCoro::Task<> CanvasFill::runFill(std::shared_ptr<const FillSnapshot> request,
                                  std::shared_ptr<FloorAnswer> floor, CancellationToken token) {
    auto targeting = [request] {
        return FillTargeting::target(
            request->marks, request->tap, request->aspectRatio, request->tolerance,
            [&](const std::string& id) { return request->editable(id); },
            [&](const Sticker& sticker, const NormalizedPoint& point) {
                return request->covers(sticker, point);
            });
    };
    auto target = co_await runOn(*QThreadPool::globalInstance(), std::move(targeting));
    if (token.isCancelled()) {
        co_return;
    }
    const auto* recolour = target.stroke() ? target.stroke() : target.fill();
    std::optional<FillDiagnostic> outcome;
    if (recolour && recolour->currentARGB == request->colorARGB) {
        outcome = request->line(target, "NO_OP", "reason=same-rgba");
    } else if (target.kind() == FillTarget::Kind::noTarget) {
        outcome = request->line(target, "NO_TARGET");
    } else if (target.kind() == FillTarget::Kind::ambiguous) {
        outcome = request->line(target, "AMBIGUOUS_TARGET");
    }
    if (outcome) {
        log(floor, std::move(*outcome));
        finishFill();
        co_return;
    }
    uint32_t previous = recolour ? recolour->currentARGB : 0;

    auto raster = [request, target, cancelled = token.check()] {
        FillRaster::FillRequest fill;
        fill.aspectRatio = request->aspectRatio;
        fill.tap = request->tap;
        fill.colorARGB = request->colorARGB;
        fill.fillID = request->fillID;
        fill.authorUserID = request->authorUserID;
        fill.authorDeviceID = request->authorDeviceID;
        fill.paperARGB = request->paperARGB;
        fill.target = target;
        fill.fingerRadius = request->tolerance;
        fill.editableIDs.emplace(request->pendingEditable.begin(), request->pendingEditable.end());
        fill.editableIDs->insert(request->committedIDs.begin(), request->committedIDs.end());
        fill.backgroundImage = request->backgroundImage;
        return FillRaster::operation(request->marks, paintablePictures(request->pictures), fill, cancelled);
    };
    auto result = co_await runOn(*QThreadPool::globalInstance(), std::move(raster));
    if (token.isCancelled()) {
        co_return;
    }
    if (result.isUnchanged()) {
        log(floor, request->line(target, "NO_TARGET", "reason=unchanged"));
    } else if (const auto* created = result.created()) {
        uses_.document.commitDraft(uses_.document.draft().add(*created));
        uses_.document.scheduleDraftSave();
        log(floor, request->line(target, created->paintsOver() ? "PAINT_OVER" : "CREATE_FILL",
                                 "cells=" + std::to_string(created->coveredCells())));
    } else if (recolour) {
        uses_.setup.count(UsageCounter::fillRecolours);
        if (const auto* id = result.recolor()) {
            applyRecolor(*id, previous, request->colorARGB, request->pendingEditable, floor);
        } else if (const auto* ids = result.recolorMany()) {
            applyRecolorMany(*ids, previous, request->colorARGB, request->pendingEditable, floor);
        }
    }
    finishFill();
}

std::optional<StyleEdit> CanvasFill::styleEdit(const std::string& targetID, uint32_t argb) const {
    return StyleEdit::make(newLowerCaseUUID(), uses_.setup.author().userID, uses_.setup.author().deviceID,
                           targetID, argb);
}

void CanvasFill::applyRecolor(const std::string& id, uint32_t from, uint32_t to, const IdSet& pendingEditable,
                              const std::shared_ptr<FloorAnswer>& floor) {
    auto line = [&](std::string result) {
        log(floor, FillDiagnostic{std::nullopt, std::nullopt, uses_.document.draft().aspectRatio(),
                                  std::nullopt, to, std::move(result), std::nullopt});
    };
    if (from == to) {
        line("NO_OP");
        return;
    }
    auto before = uses_.document.draft();
    bool pending = pendingEditable.contains(id);
    if (pending) {
        uses_.document.commitDraft(uses_.document.draft().recolorPending(id, to));
    } else if (auto edit = styleEdit(id, to)) {
        uses_.document.commitDraft(uses_.document.draft().add(*edit));
    } else {
        line("NO_OP");
        return;
    }
    if (uses_.document.draft() == before) {
        line("NO_OP");
        return;
    }
    uses_.document.scheduleDraftSave();
    line(pending ? "RECOLOR_PENDING" : "RECOLOR_STYLE_EDIT");
}

void CanvasFill::applyRecolorMany(const std::vector<std::string>& ids, uint32_t from, uint32_t to,
                                  const IdSet& pendingEditable, const std::shared_ptr<FloorAnswer>& floor) {
    auto detail = "count=" + std::to_string(ids.size());
    auto line = [&](std::string result, uint32_t rgba) {
        log(floor, FillDiagnostic{std::nullopt, std::nullopt, uses_.document.draft().aspectRatio(),
                                  std::nullopt, rgba, std::move(result), detail});
    };
    if (from == to) {
        line("NO_OP", from);
        return;
    }
    // Only the edits that changed something are grouped, so one undo takes back this recolour alone.
    auto working = uses_.document.draft();
    int64_t changed = 0;
    for (const auto& id : ids) {
        auto next = working;
        if (pendingEditable.contains(id)) {
            next = working.recolorPending(id, to);
        } else if (auto edit = styleEdit(id, to)) {
            next = working.add(*edit);
        }
        if (next != working) {
            working = std::move(next);
            ++changed;
        }
    }
    working = working.groupLastEdits(changed);
    if (!uses_.document.commitDraft(std::move(working))) {
        line("NO_OP", to);
        return;
    }
    uses_.document.scheduleDraftSave();
    line("RECOLOR_STROKES", to);
}

void CanvasFill::finishFill() {
    assign(filling_, false);
}

void CanvasFill::log(std::shared_ptr<FloorAnswer> floor, FillDiagnostic line) {
    logs_.start(logFill(std::move(floor), std::move(line)));
}

QCoro::Task<> CanvasFill::logFill(std::shared_ptr<FloorAnswer> floor, FillDiagnostic line) {
    // The floor only feeds this line: the fill never waits for it, the line does.
    co_await floor->answered();
    line.floor = floor->floor;
    qCDebug(fillLog).noquote() << "OrviFill:" << QString::fromStdString(line.text());
}

} // namespace orvi
