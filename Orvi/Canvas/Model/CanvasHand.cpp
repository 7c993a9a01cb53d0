#include "Orvi/Canvas/Model/CanvasHand.h"

#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasImages.h"
#include "Orvi/Canvas/Model/CanvasLive.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasShapes.h"
#include "Orvi/Canvas/Model/CanvasSharing.h"
#include "Orvi/Canvas/Model/CanvasWriting.h"

#include "OrviCore/Canvas/ShapePlacement.h"
#include "OrviCore/Canvas/StickerSnap.h"
#include "OrviCore/Render/ImagePlacement.h"

#include <cmath>
#include <numbers>

namespace orvi {

namespace {

bool sameID(const std::optional<Sticker>& a, const std::optional<Sticker>& b) {
    return a && b && a->stickerID == b->stickerID;
}

} // namespace

void CanvasHand::setActiveSticker(std::optional<Sticker> sticker) {
    auto previous = activeSticker_;
    assign(activeSticker_, std::move(sticker));
    heldStickerChanged(previous);
}

void CanvasHand::heldStickerChanged(const std::optional<Sticker>& previous) {
    if (previous == activeSticker_) {
        return;
    }
    assign(heldLook_, activeSticker_ ? std::optional(HeldLook::of(*activeSticker_)) : std::nullopt);
    if (previous.has_value() != activeSticker_.has_value() || !sameID(previous, activeSticker_)) {
        uses_.document.draftDidChange();
    } else {
        uses_.sharing.shareHeldSticker();
    }
}

bool CanvasHand::isHolding() const {
    return heldLook_.has_value() || uses_.text.writing().has_value();
}

std::vector<Sticker> CanvasHand::pickableStickers() const {
    std::vector<Sticker> stickers;
    for (const auto& mark : uses_.document.draft().pending()) {
        if (const auto* sticker = mark.image(); sticker && !sticker->isCanvasFill()) {
            stickers.push_back(*sticker);
        }
    }
    return stickers;
}

std::optional<Sticker> CanvasHand::pickable(const std::string& id) const {
    for (const auto& sticker : pickableStickers()) {
        if (sticker.stickerID == id) {
            return sticker;
        }
    }
    return std::nullopt;
}

void CanvasHand::commitHeld() {
    Q_ASSERT(onCanvasThread());
    if (!activeSticker_) {
        return;
    }
    auto sticker = *activeSticker_;
    bool found = pickable(sticker.stickerID).has_value();
    setActiveSticker(std::nullopt);
    uses_.text.setWriting(std::nullopt);
    uses_.text.setTyping(false);
    assign(editing_, std::nullopt);
    assign(rawPlacement_, std::nullopt);
    uses_.document.commitDraft(found ? uses_.document.draft().change(sticker)
                                     : uses_.document.draft().add(sticker));
    if (CanvasUsage* usage = uses_.setup.usage()) {
        usage->recordSticker(sticker);
    }
    uses_.document.countRevision();
    uses_.document.scheduleDraftSave();
}

bool CanvasHand::placingTap(const NormalizedPoint& point) {
    Q_ASSERT(onCanvasThread());
    if (uses_.images.importingImage()) {
        return false;
    }
    auto aspect = uses_.document.draft().aspectRatio();
    if (activeSticker_ &&
        activeSticker_->covers(point, aspect, ImagePlacement::frameMargin(*activeSticker_))) {
        return false;
    }
    if (uses_.text.typing()) {
        uses_.text.stopTyping();
        return false;
    }
    std::optional<std::string> picked;
    auto stickers = pickableStickers();
    for (auto sticker = stickers.rbegin(); sticker != stickers.rend() && !picked; ++sticker) {
        if (activeSticker_ && sticker->stickerID == activeSticker_->stickerID) {
            continue;
        }
        bool hit = false;
        if (uses_.shapes.shapeTool()) {
            hit = sticker->touchesOutline(point, aspect, CanvasShapes::shapePickReach, true);
        } else if (uses_.images.imageTool()) {
            hit =
                sticker->hasImage() && sticker->covers(point, aspect, ImagePlacement::frameMargin(*sticker));
        } else {
            hit = sticker->text && sticker->covers(point, aspect, ImagePlacement::frameMargin(*sticker));
        }
        if (hit) {
            picked = sticker->stickerID;
        }
    }
    bool committed = activeSticker_ || uses_.text.writing();
    if (committed) {
        uses_.text.finishWriting();
    }
    if (picked) {
        reopenSticker(*picked);
        return false;
    }
    // The tap that lets a sticker go does not start another.
    if (committed || uses_.shapes.shapeTool()) {
        return false;
    }
    if (uses_.images.imageTool()) {
        uses_.images.chooseSpot(point);
        return true;
    }
    uses_.text.startTextBox(point);
    return false;
}

void CanvasHand::reopenSticker(const std::string& id) {
    Q_ASSERT(onCanvasThread());
    if (isHolding()) {
        return;
    }
    auto sticker = pickable(id);
    if (!sticker) {
        return;
    }
    setActiveSticker(sticker);
    assign(editing_, sticker);
    uses_.text.setChoosingTextSpot(false);
    uses_.text.setTyping(false);
    assign(rawPlacement_, std::nullopt);
    uses_.images.setHeldFrame(sticker->frame);
    uses_.text.setWriting(sticker->text ? std::optional(TextWriting::reopening(*sticker)) : std::nullopt);
    if (sticker->shape) {
        uses_.shapes.setShapeTool(true);
        uses_.shapes.adoptShapeLook(*sticker->shape);
    }
    uses_.document.countRevision();
}

void CanvasHand::commitShapeChange() {
    Q_ASSERT(onCanvasThread());
    if (!activeSticker_ || !activeSticker_->shape) {
        return;
    }
    uses_.document.commitDraft(uses_.document.draft().change(*activeSticker_));
    assign(editing_, activeSticker_);
    assign(rawPlacement_, std::nullopt);
    uses_.document.scheduleDraftSave();
}

void CanvasHand::dropHeld() {
    Q_ASSERT(onCanvasThread());
    if (!activeSticker_ && !uses_.text.writing()) {
        return;
    }
    // A new picture that never reached the draft leaves no file behind.
    if (activeSticker_ && activeSticker_->hasImage() && !editing_) {
        uses_.images.forgetPicture(activeSticker_->imageID);
    }
    setActiveSticker(std::nullopt);
    uses_.text.setWriting(std::nullopt);
    uses_.text.setTyping(false);
    assign(editing_, std::nullopt);
    assign(rawPlacement_, std::nullopt);
    uses_.document.countRevision();
    // What the peers saw in the hand goes back to what the draft holds.
    uses_.sharing.syncSharedMarks();
}

void CanvasHand::removeEditedMark(const std::optional<Sticker>& edited) {
    if (!edited) {
        return;
    }
    uses_.document.commitDraft(uses_.document.draft().removeMarks({edited->stickerID}));
    uses_.document.scheduleDraftSave();
}

void CanvasHand::removeHeld() {
    Q_ASSERT(onCanvasThread());
    if (!activeSticker_) {
        return;
    }
    auto edited = editing_;
    dropHeld();
    uses_.text.resumeChoosingSpot();
    removeEditedMark(edited);
}

void CanvasHand::adjustHeld(const std::function<Sticker(const Sticker&)>& change) {
    Q_ASSERT(onCanvasThread());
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

void CanvasHand::changeHeld(const Sticker::Changes& changes) {
    auto changed = activeSticker_->replacing(changes);
    if (rawPlacement_ && rawPlacement_->stickerID == changed.stickerID) {
        assign(rawPlacement_, rawPlacement_->replacing(changes));
    }
    setActiveSticker(std::move(changed));
}

void CanvasHand::reshapeHeld(const PlacedShape& shape) {
    changeHeld({.shape = shape});
}

void CanvasHand::moveHeld(float dx, float dy) {
    adjustHeld([&](const Sticker& sticker) { return sticker.moved(dx, dy); });
}

void CanvasHand::transformHeld(float scale, float rotation) {
    adjustHeld([&](const Sticker& sticker) { return sticker.transformed(scale, rotation); });
}

void CanvasHand::stretchHeld(float scaleX, float scaleY) {
    adjustHeld([&](const Sticker& sticker) { return sticker.stretched(scaleX, scaleY); });
}

void CanvasHand::dragLineEnd(int end, const NormalizedPoint& finger) {
    Q_ASSERT(onCanvasThread());
    if (!activeSticker_ || !activeSticker_->shape || activeSticker_->shape->kind != ShapeKind::line) {
        return;
    }
    const auto& held = *activeSticker_;
    auto aspect = uses_.document.draft().aspectRatio().ratio();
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

std::vector<Mark> CanvasHand::displayMarks() const {
    std::vector<Mark> own = uses_.document.draft().pending();
    if (activeSticker_ &&
        std::ranges::none_of(own, [&](const Mark& mark) { return mark.id() == activeSticker_->stickerID; })) {
        own.push_back(Mark::image(*activeSticker_));
    }
    const auto live = uses_.live.remoteMarksToShow();
    own.insert(own.end(), live.items().begin(), live.items().end());
    std::vector<Mark> marks = uses_.document.draft().committed;
    auto sorted = uses_.document.markOrder().sorted(std::move(own));
    marks.insert(marks.end(), std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()));
    return marks;
}

std::optional<size_t> CanvasHand::heldMarkIndex(std::span<const Mark> marks) const {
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

Drawing CanvasHand::drawingBelowHeld() const {
    auto marks = displayMarks();
    if (!activeSticker_) {
        return {uses_.document.draft().background, std::move(marks)};
    }
    if (auto index = heldMarkIndex(marks)) {
        marks.erase(marks.begin() + static_cast<std::ptrdiff_t>(*index), marks.end());
        return {uses_.document.draft().background, std::move(marks)};
    }
    std::erase_if(marks, [&](const Mark& mark) { return mark.id() == activeSticker_->stickerID; });
    return {uses_.document.draft().background, std::move(marks)};
}

} // namespace orvi
