#include "Orvi/Canvas/CanvasModel.h"

#include "OrviCore/Canvas/ShapePlacement.h"
#include "OrviCore/Canvas/StickerSnap.h"
#include "OrviCore/Render/ImagePlacement.h"

#include <QThread>

#include <cmath>
#include <numbers>

namespace orvi {

namespace {

bool sameID(const std::optional<Sticker>& a, const std::optional<Sticker>& b) {
    return a && b && a->stickerID == b->stickerID;
}

} // namespace

void CanvasModel::setActiveSticker(std::optional<Sticker> sticker) {
    auto previous = activeSticker_;
    assign(activeSticker_, std::move(sticker));
    heldStickerChanged(previous);
}

void CanvasModel::heldStickerChanged(const std::optional<Sticker>& previous) {
    if (previous == activeSticker_) {
        return;
    }
    assign(heldLook_, activeSticker_ ? std::optional(HeldLook::of(*activeSticker_)) : std::nullopt);
    if (previous.has_value() != activeSticker_.has_value() || !sameID(previous, activeSticker_)) {
        draftDidChange();
    } else {
        sharing_.shareHeldSticker();
    }
}

std::vector<Sticker> CanvasModel::pickableStickers() const {
    std::vector<Sticker> stickers;
    for (const auto& mark : draft_.pending()) {
        if (const auto* sticker = mark.image(); sticker && !sticker->isCanvasFill()) {
            stickers.push_back(*sticker);
        }
    }
    return stickers;
}

std::optional<Sticker> CanvasModel::pickable(const std::string& id) const {
    for (const auto& sticker : pickableStickers()) {
        if (sticker.stickerID == id) {
            return sticker;
        }
    }
    return std::nullopt;
}

void CanvasModel::commitHeld() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!activeSticker_) {
        return;
    }
    auto sticker = *activeSticker_;
    bool found = pickable(sticker.stickerID).has_value();
    setActiveSticker(std::nullopt);
    text_.setWriting(std::nullopt);
    text_.setTyping(false);
    assign(editing_, std::nullopt);
    assign(rawPlacement_, std::nullopt);
    commitDraft(found ? draft_.change(sticker) : draft_.add(sticker));
    if (usage_) {
        usage_->recordSticker(sticker);
    }
    countRevision();
    scheduleDraftSave();
}

bool CanvasModel::placingTap(const NormalizedPoint& point) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (images_.importingImage()) {
        return false;
    }
    auto aspect = draft_.aspectRatio();
    if (activeSticker_ &&
        activeSticker_->covers(point, aspect, ImagePlacement::frameMargin(*activeSticker_))) {
        return false;
    }
    if (text_.typing()) {
        text_.stopTyping();
        return false;
    }
    std::optional<std::string> picked;
    auto stickers = pickableStickers();
    for (auto sticker = stickers.rbegin(); sticker != stickers.rend() && !picked; ++sticker) {
        if (activeSticker_ && sticker->stickerID == activeSticker_->stickerID) {
            continue;
        }
        bool hit = false;
        if (shapes_.shapeTool()) {
            hit = sticker->touchesOutline(point, aspect, CanvasShapes::shapePickReach, true);
        } else if (images_.imageTool()) {
            hit =
                sticker->hasImage() && sticker->covers(point, aspect, ImagePlacement::frameMargin(*sticker));
        } else {
            hit = sticker->text && sticker->covers(point, aspect, ImagePlacement::frameMargin(*sticker));
        }
        if (hit) {
            picked = sticker->stickerID;
        }
    }
    bool committed = activeSticker_ || text_.writing();
    if (committed) {
        text_.finishWriting();
    }
    if (picked) {
        reopenSticker(*picked);
        return false;
    }
    // The tap that lets a sticker go does not start another.
    if (committed || shapes_.shapeTool()) {
        return false;
    }
    if (images_.imageTool()) {
        images_.chooseSpot(point);
        return true;
    }
    text_.startTextBox(point);
    return false;
}

void CanvasModel::reopenSticker(const std::string& id) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (isHolding()) {
        return;
    }
    auto sticker = pickable(id);
    if (!sticker) {
        return;
    }
    setActiveSticker(sticker);
    assign(editing_, sticker);
    text_.setChoosingTextSpot(false);
    text_.setTyping(false);
    assign(rawPlacement_, std::nullopt);
    images_.setHeldFrame(sticker->frame);
    text_.setWriting(sticker->text ? std::optional(TextWriting::reopening(*sticker)) : std::nullopt);
    if (sticker->shape) {
        shapes_.setShapeTool(true);
        shapes_.adoptShapeLook(*sticker->shape);
    }
    countRevision();
}

void CanvasModel::commitShapeChange() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!activeSticker_ || !activeSticker_->shape) {
        return;
    }
    commitDraft(draft_.change(*activeSticker_));
    assign(editing_, activeSticker_);
    assign(rawPlacement_, std::nullopt);
    scheduleDraftSave();
}

void CanvasModel::dropHeld() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!activeSticker_ && !text_.writing()) {
        return;
    }
    // A new picture that never reached the draft leaves no file behind.
    if (activeSticker_ && activeSticker_->hasImage() && !editing_) {
        images_.forgetPicture(activeSticker_->imageID);
    }
    setActiveSticker(std::nullopt);
    text_.setWriting(std::nullopt);
    text_.setTyping(false);
    assign(editing_, std::nullopt);
    assign(rawPlacement_, std::nullopt);
    countRevision();
    // What the peers saw in the hand goes back to what the draft holds.
    sharing_.syncSharedMarks();
}

void CanvasModel::removeEditedMark(const std::optional<Sticker>& edited) {
    if (!edited) {
        return;
    }
    commitDraft(draft_.removeMarks({edited->stickerID}));
    scheduleDraftSave();
}

void CanvasModel::removeHeld() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!activeSticker_) {
        return;
    }
    auto edited = editing_;
    dropHeld();
    text_.resumeChoosingSpot();
    removeEditedMark(edited);
}

void CanvasModel::adjustHeld(const std::function<Sticker(const Sticker&)>& change) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!activeSticker_) {
        return;
    }
    // Every step starts from the unsnapped placement, so a snap lets go once the fingers move on.
    auto base = *activeSticker_;
    if (sameID(rawPlacement_, activeSticker_)) {
        base = base.replacing(
            {.center = rawPlacement_->center, .rotationDegrees = rawPlacement_->rotationDegrees});
    }
    auto moved = change(base);
    assign(rawPlacement_, moved);
    auto snapped = StickerSnap::snapped(moved);
    setActiveSticker(moved.replacing({.center = snapped.center, .rotationDegrees = snapped.rotationDegrees}));
}

void CanvasModel::moveHeld(float dx, float dy) {
    adjustHeld([&](const Sticker& sticker) { return sticker.moved(dx, dy); });
}

void CanvasModel::transformHeld(float scale, float rotation) {
    adjustHeld([&](const Sticker& sticker) { return sticker.transformed(scale, rotation); });
}

void CanvasModel::stretchHeld(float scaleX, float scaleY) {
    adjustHeld([&](const Sticker& sticker) { return sticker.stretched(scaleX, scaleY); });
}

void CanvasModel::dragLineEnd(int end, const NormalizedPoint& finger) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!activeSticker_ || !activeSticker_->shape || activeSticker_->shape->kind != ShapeKind::line) {
        return;
    }
    const auto& held = *activeSticker_;
    auto aspect = draft_.aspectRatio().ratio();
    auto angle = held.rotationDegrees * std::numbers::pi_v<float> / 180;
    bool start = end == 0;
    auto half = start ? held.width * 0.5F : -held.width * 0.5F;
    NormalizedPoint fixed{held.center.x + half * std::cos(angle),
                          held.center.y + half * std::sin(angle) * aspect};
    auto placement = start ? Shapes::placement(ShapeKind::line, finger, fixed, aspect)
                           : Shapes::placement(ShapeKind::line, fixed, finger, aspect);
    if (!placement) {
        return;
    }
    auto moved = held.replacing({.center = placement->center,
                                 .width = placement->width,
                                 .rotationDegrees = placement->rotationDegrees});
    assign(rawPlacement_, moved);
    setActiveSticker(std::move(moved));
}

std::vector<Mark> CanvasModel::displayMarks() const {
    std::vector<Mark> own = draft_.pending();
    if (activeSticker_ &&
        std::ranges::none_of(own, [&](const Mark& mark) { return mark.id() == activeSticker_->stickerID; })) {
        own.push_back(Mark::image(*activeSticker_));
    }
    const auto live = live_.remoteMarksToShow();
    own.insert(own.end(), live.items().begin(), live.items().end());
    std::vector<Mark> marks = draft_.committed;
    auto sorted = markOrder_.sorted(std::move(own));
    marks.insert(marks.end(), std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()));
    return marks;
}

std::optional<size_t> CanvasModel::heldMarkIndex(std::span<const Mark> marks) const {
    if (!activeSticker_) {
        return std::nullopt;
    }
    for (size_t index = 0; index < marks.size(); ++index) {
        if (marks[index].id() == activeSticker_->stickerID) {
            return index + 1 < marks.size() ? std::optional(index) : std::nullopt;
        }
    }
    return std::nullopt;
}

Drawing CanvasModel::drawingBelowHeld() const {
    auto marks = displayMarks();
    if (!activeSticker_) {
        return {draft_.background, std::move(marks)};
    }
    if (auto index = heldMarkIndex(marks)) {
        marks.erase(marks.begin() + static_cast<std::ptrdiff_t>(*index), marks.end());
        return {draft_.background, std::move(marks)};
    }
    std::erase_if(marks, [&](const Mark& mark) { return mark.id() == activeSticker_->stickerID; });
    return {draft_.background, std::move(marks)};
}

} // namespace orvi
