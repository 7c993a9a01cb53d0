#include "Orvi/Canvas/Model/CanvasImages.h"

#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasHand.h"
#include "Orvi/Canvas/Model/CanvasLive.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasShapes.h"
#include "Orvi/Canvas/Model/CanvasWriting.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Codecs/MediaPolicy.h"
#include "OrviCore/Render/ImagePlacement.h"
#include <algorithm>

namespace orvi {

namespace {

constexpr float newPictureWidth = 0.4F;

int64_t countPictures(const std::vector<Mark>& marks) {
    return std::ranges::count_if(marks, [](const Mark& mark) {
        const auto* sticker = mark.image();
        return sticker && sticker->hasImage();
    });
}

} // namespace

int64_t CanvasImages::picturesInRevision() const {
    std::vector<Mark> added;
    for (const auto& mark : uses_.document.draft().pending()) {
        if (!uses_.document.draft().sealed().contains(mark.id())) {
            added.push_back(mark);
        }
    }
    return countPictures(added) + countPictures(uses_.live.remoteMarksForDraft()) +
           countPictures(uses_.live.remoteMarksInProgress());
}

void CanvasImages::chooseImageTool(bool sticker) {
    Q_ASSERT(onCanvasThread());
    if (picturesInRevision() >= MediaPolicy::maxStickersPerRevision) {
        assign(imageLimitHit_, true);
        return;
    }
    if (uses_.text.textToolActive()) {
        uses_.text.leaveTextTool();
    }
    uses_.shapes.leaveShapeTool();
    assign(imageTool_, true);
    assign(stickerTool_, sticker);
    assign(imageSpot_, std::nullopt);
}

QCoro::Task<> CanvasImages::importPicture(std::vector<uint8_t> data) {
    Q_ASSERT(onCanvasThread());
    auto store = uses_.setup.services().pictureStore;
    if (uses_.hand.activeSticker() || importingImage_ || !store) {
        co_return;
    }
    if (picturesInRevision() >= MediaPolicy::maxStickersPerRevision) {
        assign(imageLimitHit_, true);
        assign(imageSpot_, std::nullopt);
        co_return;
    }
    assign(importingImage_, true);
    assign(imageFailed_, false);
    auto stored = co_await store->importSticker(std::move(data));
    if (!stored) {
        assign(imageFailed_, true);
        assign(imageSpot_, std::nullopt);
        assign(importingImage_, false);
        co_return;
    }
    co_await loadBitmap(store, stored->imageID);
    // The user may have left the tool or picked a sticker up while the picture was stored.
    if (!imageTool_ || uses_.hand.activeSticker()) {
        auto removal = store->remove(stored->imageID);
        assign(imageSpot_, std::nullopt);
        assign(importingImage_, false);
        co_await std::move(removal);
        co_return;
    }
    auto spot = std::exchange(imageSpot_, std::nullopt);
    notifyChanged();
    auto imageAspect = static_cast<float>(stored->width) / static_cast<float>(stored->height);
    auto centre = ImagePlacement::startingCentre(
        spot, imageAspect, uses_.document.draft().aspectRatio().ratio(), newPictureWidth);
    auto frame = toolFrame();
    uses_.hand.setActiveSticker(Sticker::make(
        newLowerCaseUUID(), uses_.setup.author().userID, uses_.setup.author().deviceID, stored->imageID,
        centre, newPictureWidth, 0, imageAspect, std::nullopt, drawnFrame(frame), std::nullopt));
    uses_.hand.setEditing(std::nullopt);
    assign(heldFrame_, frame);
    uses_.hand.setRawPlacement(std::nullopt);
    uses_.document.countRevision();
    assign(importingImage_, false);
}

QCoro::Task<> CanvasImages::loadBitmap(std::shared_ptr<CanvasPictures> store, std::string imageID) {
    auto bitmap = co_await store->bitmap(imageID);
    if (bitmap) {
        pictures_[imageID] = std::move(bitmap);
        missingPictures_.erase(imageID);
        notifyChanged();
    }
}

void CanvasImages::pastePicture(std::vector<uint8_t> data) {
    Q_ASSERT(onCanvasThread());
    if (uses_.text.textToolActive()) {
        uses_.text.leaveTextTool();
    }
    uses_.shapes.leaveShapeTool();
    assign(imageTool_, true);
    assign(stickerTool_, false);
    assign(imageSpot_, std::nullopt);
    tasks_.start(importPicture(std::move(data)));
}

void CanvasImages::leavePictureTool() {
    Q_ASSERT(onCanvasThread());
    if (!imageTool_) {
        return;
    }
    if (uses_.hand.activeSticker() && uses_.hand.activeSticker()->hasImage()) {
        uses_.hand.commitHeld();
    }
    assign(imageTool_, false);
    assign(stickerTool_, false);
    assign(imageSpot_, std::nullopt);
}

IdSet CanvasImages::picturesToLoad(const IdSet& ids) const {
    IdSet wanted;
    for (const auto& id : ids) {
        if (!id.empty() && !pictures_.contains(id)) {
            wanted.insert(id);
        }
    }
    return wanted;
}

QCoro::Task<> CanvasImages::loadVisiblePictures() {
    Q_ASSERT(onCanvasThread());
    auto store = uses_.setup.services().pictureStore;
    if (!store) {
        co_return;
    }
    IdSet shown;
    for (const auto& mark : uses_.document.draft().visibleMarks()) {
        if (const auto* sticker = mark.image(); sticker && sticker->hasImage()) {
            shown.insert(sticker->imageID);
        }
    }
    // Every read starts at once; the pictures are applied together once all have answered.
    std::vector<std::pair<std::string, QCoro::Task<std::shared_ptr<const PictureBitmap>>>> reads;
    for (const auto& id : picturesToLoad(shown)) {
        reads.emplace_back(id, store->bitmap(id));
    }
    std::vector<std::pair<std::string, std::shared_ptr<const PictureBitmap>>> loaded;
    for (auto& [id, read] : reads) {
        auto bitmap = co_await std::move(read);
        loaded.emplace_back(id, std::move(bitmap));
    }
    for (auto& [id, bitmap] : loaded) {
        if (bitmap) {
            pictures_[id] = std::move(bitmap);
            missingPictures_.erase(id);
        } else {
            missingPictures_.insert(id);
        }
    }
    notifyChanged();
    uses_.document.countRevision();
}

void CanvasImages::forgetPicture(const std::string& imageID) {
    Q_ASSERT(onCanvasThread());
    if (pictures_.erase(imageID) > 0) {
        notifyChanged();
    }
    if (auto store = uses_.setup.services().pictureStore) {
        tasks_.start(store->remove(imageID));
    }
}

void CanvasImages::pictureUnreadable() {
    assign(imageFailed_, true);
    assign(imageSpot_, std::nullopt);
}

namespace {

// What a frame gets when a colour or a style arrives while it has no width.
constexpr float widthWithColour = 0.05F;
constexpr uint32_t colourWithStyle = 0xFFFFFFFF;

const ImageFrame emptyFrame{std::nullopt, 0, 0, RevisionWire::FrameStyle::plain};

bool holdsPicture(const std::optional<Sticker>& sticker) {
    return sticker && sticker->hasImage();
}

} // namespace

std::optional<ImageFrame> CanvasImages::toolFrame() const {
    return stickerTool_ ? std::optional(stickerEdge_) : imageFrame_;
}

ImageFrame CanvasImages::currentImageFrame() const {
    if (holdsPicture(uses_.hand.activeSticker())) {
        return heldFrame_.value_or(uses_.hand.activeSticker()->frame.value_or(emptyFrame));
    }
    return toolFrame().value_or(emptyFrame);
}

std::optional<ImageFrame> CanvasImages::drawnFrame(const std::optional<ImageFrame>& frame) {
    return frame && frame->isVisible() ? frame : std::nullopt;
}

void CanvasImages::clearFrameColour() {
    applyFrame(
        currentImageFrame().replacing(std::optional<uint32_t>(), std::nullopt, std::nullopt, std::nullopt));
}

void CanvasImages::setFrameColour(std::optional<uint32_t> argb) {
    auto current = currentImageFrame();
    std::optional<float> width;
    if (argb && !(current.width > 0)) {
        width = widthWithColour;
    }
    applyFrame(current.replacing(argb, width, std::nullopt, std::nullopt));
}

void CanvasImages::setFrameWidth(float width) {
    applyFrame(currentImageFrame().replacing(std::nullopt, width, std::nullopt, std::nullopt));
}

void CanvasImages::setFrameCorner(float corner) {
    applyFrame(currentImageFrame().replacing(std::nullopt, std::nullopt, corner, std::nullopt));
}

void CanvasImages::chooseFrameStyle(RevisionWire::FrameStyle style) {
    applyFrame(restyledFrame(currentImageFrame(), style));
}

void CanvasImages::applyFramePreset(const FramePreset& preset) {
    applyFrame(preset.frame());
}

ImageFrame CanvasImages::restyledFrame(const ImageFrame& frame, RevisionWire::FrameStyle style) const {
    auto argb = frame.argb.value_or(colourWithStyle);
    auto width = frame.width > 0 ? frame.width : widthWithColour;
    ImageFrame styled(argb, width, frame.corner, style);
    // A style that lands exactly on a preset takes the plain width and square corners instead.
    for (const auto& preset : framePresets_) {
        if (preset.frame() == styled) {
            return styled.replacing(std::nullopt, widthWithColour, 0.0F, std::nullopt);
        }
    }
    return styled;
}

void CanvasImages::applyFrame(const ImageFrame& frame) {
    Q_ASSERT(onCanvasThread());
    // Restyling a picture already in the draft leaves the tools' defaults alone.
    if (!(holdsPicture(uses_.hand.activeSticker()) && holdsPicture(uses_.hand.editing()))) {
        if (stickerTool_) {
            assign(stickerEdge_, frame);
        } else {
            assign(imageFrame_, frame);
        }
    }
    assign(heldFrame_, frame);
    if (holdsPicture(uses_.hand.activeSticker())) {
        auto drawn = drawnFrame(frame);
        uses_.hand.changeHeld({.frame = drawn});
    }
}

void CanvasImages::chooseSpot(const NormalizedPoint& point) {
    assign(imageSpot_, point);
    assign(imageFailed_, false);
}

void CanvasImages::setHeldFrame(std::optional<ImageFrame> frame) {
    assign(heldFrame_, std::move(frame));
}

} // namespace orvi
