#include "Orvi/Canvas/Model/CanvasInk.h"

#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasSharing.h"
#include "Orvi/Canvas/Model/CanvasTools.h"
#include "Orvi/Canvas/Model/CanvasView.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Canvas/LoopClosureAssist.h"
#include "OrviCore/Drawing/Brushes.h"
#include <algorithm>

namespace orvi {

namespace {

constexpr float widestClosingRadius = 0.025F;
// Loop closing reaches ten screen points at the current zoom.
constexpr float closingReachPoints = 10;

} // namespace

std::span<const NormalizedPoint> CanvasInk::inProgress() const {
    return shown_.points;
}

void CanvasInk::inkBegin(const NormalizedPoint& point) {
    inProgressID_ = newLowerCaseUUID();
    assign(formingStroke_, makeStroke({}, inProgressID_));
    clearPoints();
    if (formingStroke_) {
        shown_ = *formingStroke_;
    }
    bool closing = !uses_.setup.services().preferences ||
                   uses_.setup.services().preferences->boolean("closing_assistance", true);
    float reach = uses_.view.paperWidthPoints() > 0
                      ? closingReachPoints / (uses_.view.paperWidthPoints() * uses_.view.scale())
                      : widestClosingRadius;
    const auto& spec = Brushes::current(uses_.tools.tool());
    if (spec.smoothing) {
        auto aspect = uses_.document.draft().aspectRatio();
        auto closure = closing ? LoopClosureAssist::make(std::min(reach, widestClosingRadius), aspect.ratio())
                               : std::nullopt;
        smoother_.emplace(*spec.smoothing, closure);
    }
    addPoints(std::span(&point, 1));
    uses_.sharing.beginLiveStroke();
}

void CanvasInk::inkExtend(const std::vector<NormalizedPoint>& points) {
    if (inProgress().empty()) {
        return;
    }
    addPoints(points);
    uses_.sharing.streamLivePoints();
}

void CanvasInk::addPoints(std::span<const NormalizedPoint> points) {
    auto& shown = shown_.points;
    if (smoother_) {
        for (const auto& point : points) {
            smoother_->add(point);
        }
        // Only the points after the settled ones can have moved.
        const auto& smoothed = smoother_->points();
        shown.resize(static_cast<size_t>(shownSettled_));
        shown.insert(shown.end(), smoothed.begin() + shownSettled_, smoothed.end());
    } else {
        shown.insert(shown.end(), points.begin(), points.end());
    }
    auto settled = smoother_ ? smoother_->settled() : static_cast<int64_t>(shown.size());
    for (auto index = shownSettled_; index < settled; ++index) {
        invalidSettled_ += shown[static_cast<size_t>(index)].isValid() ? 0 : 1;
    }
    shownSettled_ = settled;
    syncDrawingLine();
}

void CanvasInk::resetSmoother() {
    smoother_.reset();
}

void CanvasInk::clearPoints() {
    shown_.points.clear();
    shownSettled_ = 0;
    invalidSettled_ = 0;
    smoother_.reset();
}

void CanvasInk::syncDrawingLine() {
    assign(drawingLine_, !inProgress().empty());
}

void CanvasInk::inkCancel() {
    if (!inProgress().empty()) {
        ++cancelledStrokes_;
        notifyChanged();
    }
    uses_.sharing.cancelLiveStroke();
    clearPoints();
    syncDrawingLine();
}

void CanvasInk::finishStroke() {
    auto points = inProgress();
    auto stroke = frozenStroke({points.begin(), points.end()});
    if (stroke) {
        uses_.sharing.endLiveStroke();
    } else {
        uses_.sharing.cancelLiveStroke();
    }
    clearPoints();
    if (stroke) {
        uses_.document.commitDraft(uses_.document.draft().add(*stroke));
        if (uses_.setup.usage()) {
            uses_.setup.usage()->recordStroke(*stroke);
        }
        uses_.document.scheduleDraftSave();
    }
    syncDrawingLine();
    assign(formingStroke_, std::nullopt);
}

int64_t CanvasInk::settledPoints(int64_t count) const {
    return std::min(smoother_ ? smoother_->settled() : count, count);
}

std::optional<Stroke> CanvasInk::frozenStroke(std::vector<NormalizedPoint> points) const {
    if (!formingStroke_ || formingStroke_->strokeID != inProgressID_) {
        return makeStroke(std::move(points), inProgressID_);
    }
    const auto& frozen = *formingStroke_;
    return Stroke::make(frozen.strokeID, frozen.authorUserID, frozen.authorDeviceID, frozen.tool,
                        frozen.colorARGB, frozen.width, std::move(points), frozen.brushVersion,
                        frozen.glitterColors, frozen.brushRecipe);
}

std::optional<Stroke> CanvasInk::makeStroke(std::vector<NormalizedPoint> points,
                                            const std::string& id) const {
    auto ink = uses_.tools.inkARGB();
    bool glitter = uses_.tools.tool() == DrawingTool::glitter;
    if (glitter && !uses_.tools.glitterColors().empty()) {
        ink = (ink & 0xFF000000) | (uses_.tools.glitterColors().front() & 0x00FFFFFF);
    }
    auto version = uses_.tools.brushPreset() ? uses_.tools.brushPreset()->recipe.baseVersion
                                             : Brushes::current(uses_.tools.tool()).version;
    auto sparkles = glitter && uses_.tools.glitterColors().size() >= 2 ? uses_.tools.glitterColors()
                                                                       : std::vector<uint32_t>{};
    auto recipe = uses_.tools.brushPreset() ? std::optional(uses_.tools.brushPreset()->recipe) : std::nullopt;
    return Stroke::make(id, uses_.setup.author().userID, uses_.setup.author().deviceID, uses_.tools.tool(),
                        ink, uses_.tools.width(), std::move(points), version, std::move(sparkles),
                        std::move(recipe));
}

const Stroke* CanvasInk::strokeInProgress() const {
    auto points = inProgress();
    if (points.empty()) {
        return nullptr;
    }
    if (!formingStroke_) {
        // Attributes refused at the touch-down: the stroke is whatever the current ones make.
        unfrozen_ = makeStroke({points.begin(), points.end()}, inProgressID_);
        return unfrozen_ ? &*unfrozen_ : nullptr;
    }
    // The frozen attributes passed at the touch-down; only the points are left to check.
    auto tail = points.subspan(static_cast<size_t>(std::min<int64_t>(shownSettled_, std::ssize(points))));
    bool valid = invalidSettled_ == 0 && std::ranges::all_of(tail, &NormalizedPoint::isValid);
    return valid ? &shown_ : nullptr;
}

std::optional<FormingTail> CanvasInk::formingTail() const {
    auto points = inProgress();
    if (points.empty()) {
        return std::nullopt;
    }
    auto count = static_cast<int64_t>(points.size());
    auto settled = smoother_ ? smoother_->settled() : count;
    auto from = std::max<int64_t>(std::min(count, settled) - 1, 0);
    return FormingTail{inProgressID_, from,
                       FormingTail::pointBounds(points.subspan(static_cast<size_t>(from)))};
}

std::optional<Rect> CanvasInk::tailBounds(const std::string& id, int64_t from) const {
    auto points = inProgress();
    if (id != inProgressID_ || from < 0 || from >= static_cast<int64_t>(points.size())) {
        return std::nullopt;
    }
    return FormingTail::pointBounds(points.subspan(static_cast<size_t>(from)));
}

} // namespace orvi
