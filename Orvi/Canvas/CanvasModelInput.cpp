#include "Orvi/Canvas/CanvasModel.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Canvas/LoopClosureAssist.h"
#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Models/UsageKeys.h"

#include <QThread>

#include <algorithm>

namespace orvi {

namespace {

constexpr float widestClosingRadius = 0.025F;
// Loop closing reaches ten screen points at the current zoom.
constexpr float closingReachPoints = 10;

} // namespace

std::span<const NormalizedPoint> CanvasModel::inProgress() const {
    return shown_.points;
}

void CanvasModel::handleInput(const std::vector<CanvasInputEvent>& events) {
    Q_ASSERT(thread() == QThread::currentThread());
    for (const auto& event : events) {
        handle(event);
    }
}

bool CanvasModel::blocked() const {
    return !loaded_ || isHolding() || choosingTextSpot_ || imageTool_;
}

void CanvasModel::handle(const CanvasInputEvent& event) {
    if (const auto* view = std::get_if<CanvasInputEvent::View>(&event.event)) {
        viewStep(*view);
        return;
    }
    // A held shape being dragged takes the whole touch, though the canvas holds a sticker now.
    if (shapeGrab_) {
        if (const auto* extend = std::get_if<CanvasInputEvent::Extend>(&event.event)) {
            if (!extend->points.empty()) {
                auto point = extend->points.back();
                moveHeld(point.x - shapeGrab_->x, point.y - shapeGrab_->y);
                assign(shapeGrab_, point);
            }
        } else if (!std::holds_alternative<CanvasInputEvent::Begin>(event.event)) {
            touchOwner_ = TouchOwner::none;
            shapeGrabEnd();
        }
        return;
    }
    // A touch ends where it began, whatever blocked the canvas or changed the tool since.
    bool ends = std::holds_alternative<CanvasInputEvent::End>(event.event);
    if (ends || std::holds_alternative<CanvasInputEvent::Cancel>(event.event)) {
        switch (std::exchange(touchOwner_, TouchOwner::none)) {
        case TouchOwner::ink:
            ends ? finishStroke() : inkCancel();
            break;
        case TouchOwner::eraser:
            erasing_.eraseInput(event);
            break;
        case TouchOwner::shape:
            shapeInput(event);
            break;
        case TouchOwner::none:
            break;
        }
        return;
    }
    if (blocked()) {
        return;
    }
    if (const auto* begin = std::get_if<CanvasInputEvent::Begin>(&event.event)) {
        if (shapeTool_) {
            touchOwner_ = TouchOwner::shape;
            shapeInput(event);
        } else if (tools_.tool() == DrawingTool::eraser) {
            count(UsageCounter::tool(rawValue(DrawingTool::eraser)));
            touchOwner_ = TouchOwner::eraser;
            erasing_.eraseInput(event);
        } else if (tools_.tool() == DrawingTool::fill) {
            count(UsageCounter::fillUses);
            count(UsageCounter::tool(rawValue(DrawingTool::fill)));
            fills_.fill(begin->point);
        } else {
            touchOwner_ = TouchOwner::ink;
            inkBegin(begin->point);
        }
    } else if (const auto* extend = std::get_if<CanvasInputEvent::Extend>(&event.event)) {
        if (touchOwner_ == TouchOwner::ink) {
            inkExtend(extend->points);
        } else if (touchOwner_ == TouchOwner::eraser) {
            erasing_.eraseInput(event);
        } else if (touchOwner_ == TouchOwner::shape) {
            shapeInput(event);
        }
    }
}

void CanvasModel::viewStep(const CanvasInputEvent::View& view) {
    assign(scale_, view.scale);
    assign(panX_, view.panX);
    assign(panY_, view.panY);
}

void CanvasModel::inkBegin(const NormalizedPoint& point) {
    inProgressID_ = newLowerCaseUUID();
    assign(formingStroke_, makeStroke({}, inProgressID_));
    clearPoints();
    if (formingStroke_) {
        shown_ = *formingStroke_;
    }
    bool closing = !services_.preferences || services_.preferences->boolean("closing_assistance", true);
    float reach =
        paperWidthPoints_ > 0 ? closingReachPoints / (paperWidthPoints_ * scale_) : widestClosingRadius;
    const auto& spec = Brushes::current(tools_.tool());
    if (spec.smoothing) {
        auto aspect = draft_.aspectRatio();
        auto closure = closing ? LoopClosureAssist::make(std::min(reach, widestClosingRadius), aspect.ratio())
                               : std::nullopt;
        smoother_.emplace(*spec.smoothing, closure);
    }
    addPoints(std::span(&point, 1));
    beginLiveStroke();
}

void CanvasModel::inkExtend(const std::vector<NormalizedPoint>& points) {
    if (inProgress().empty()) {
        return;
    }
    addPoints(points);
    streamLivePoints();
}

void CanvasModel::addPoints(std::span<const NormalizedPoint> points) {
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

void CanvasModel::clearPoints() {
    shown_.points.clear();
    shownSettled_ = 0;
    invalidSettled_ = 0;
    smoother_.reset();
}

void CanvasModel::syncDrawingLine() {
    assign(drawingLine_, !inProgress().empty());
}

void CanvasModel::inkCancel() {
    if (!inProgress().empty()) {
        ++cancelledStrokes_;
        notifyChanged();
    }
    cancelLiveStroke();
    clearPoints();
    syncDrawingLine();
}

void CanvasModel::finishStroke() {
    auto points = inProgress();
    auto stroke = frozenStroke({points.begin(), points.end()});
    if (stroke) {
        endLiveStroke();
    } else {
        cancelLiveStroke();
    }
    clearPoints();
    if (stroke) {
        commitDraft(draft_.add(*stroke));
        if (usage_) {
            usage_->recordStroke(*stroke);
        }
        scheduleDraftSave();
    }
    syncDrawingLine();
    assign(formingStroke_, std::nullopt);
}

std::optional<Stroke> CanvasModel::frozenStroke(std::vector<NormalizedPoint> points) const {
    if (!formingStroke_ || formingStroke_->strokeID != inProgressID_) {
        return makeStroke(std::move(points), inProgressID_);
    }
    const auto& frozen = *formingStroke_;
    return Stroke::make(frozen.strokeID, frozen.authorUserID, frozen.authorDeviceID, frozen.tool,
                        frozen.colorARGB, frozen.width, std::move(points), frozen.brushVersion,
                        frozen.glitterColors, frozen.brushRecipe);
}

std::optional<Stroke> CanvasModel::makeStroke(std::vector<NormalizedPoint> points,
                                              const std::string& id) const {
    auto ink = tools_.inkARGB();
    bool glitter = tools_.tool() == DrawingTool::glitter;
    if (glitter && !tools_.glitterColors().empty()) {
        ink = (ink & 0xFF000000) | (tools_.glitterColors().front() & 0x00FFFFFF);
    }
    auto version = tools_.brushPreset() ? tools_.brushPreset()->recipe.baseVersion
                                        : Brushes::current(tools_.tool()).version;
    auto sparkles =
        glitter && tools_.glitterColors().size() >= 2 ? tools_.glitterColors() : std::vector<uint32_t>{};
    auto recipe = tools_.brushPreset() ? std::optional(tools_.brushPreset()->recipe) : std::nullopt;
    return Stroke::make(id, author_.userID, author_.deviceID, tools_.tool(), ink, tools_.width(),
                        std::move(points), version, std::move(sparkles), std::move(recipe));
}

const Stroke* CanvasModel::strokeInProgress() const {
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

std::optional<FormingTail> CanvasModel::formingTail() const {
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

std::optional<Rect> CanvasModel::tailBounds(const std::string& id, int64_t from) const {
    auto points = inProgress();
    if (id != inProgressID_ || from < 0 || from >= static_cast<int64_t>(points.size())) {
        return std::nullopt;
    }
    return FormingTail::pointBounds(points.subspan(static_cast<size_t>(from)));
}

} // namespace orvi
