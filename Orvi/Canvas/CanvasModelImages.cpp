#include "Orvi/Canvas/CanvasModel.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Codecs/MediaPolicy.h"
#include "OrviCore/Render/ImagePlacement.h"

#include <QThread>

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

int64_t CanvasModel::picturesInRevision() const {
    std::vector<Mark> added;
    for (const auto& mark : draft_.pending()) {
        if (!draft_.sealed().contains(mark.id())) {
            added.push_back(mark);
        }
    }
    return countPictures(added) + countPictures(remoteMarksForDraft()) +
           countPictures(remoteMarksInProgress());
}

void CanvasModel::chooseImageTool(bool sticker) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (picturesInRevision() >= MediaPolicy::maxStickersPerRevision) {
        assign(imageLimitHit_, true);
        return;
    }
    if (textToolActive()) {
        leaveTextTool();
    }
    leaveShapeTool();
    assign(imageTool_, true);
    assign(stickerTool_, sticker);
    assign(imageSpot_, std::nullopt);
}

QCoro::Task<> CanvasModel::importPicture(std::vector<uint8_t> data) {
    Q_ASSERT(thread() == QThread::currentThread());
    auto store = services_.pictureStore;
    if (activeSticker_ || importingImage_ || !store) {
        co_return;
    }
    if (picturesInRevision() >= MediaPolicy::maxStickersPerRevision) {
        assign(imageLimitHit_, true);
        assign(imageSpot_, std::nullopt);
        co_return;
    }
    assign(importingImage_, true);
    assign(imageFailed_, false);
    QPointer<CanvasModel> self = this;
    auto stored = co_await store->importSticker(std::move(data));
    if (!self) {
        co_return;
    }
    if (!stored) {
        assign(imageFailed_, true);
        assign(imageSpot_, std::nullopt);
        assign(importingImage_, false);
        co_return;
    }
    co_await loadBitmap(self, store, stored->imageID);
    if (!self) {
        co_return;
    }
    // The user may have left the tool or picked a sticker up while the picture was stored.
    if (!imageTool_ || activeSticker_) {
        auto removal = store->remove(stored->imageID);
        assign(imageSpot_, std::nullopt);
        assign(importingImage_, false);
        co_await std::move(removal);
        co_return;
    }
    auto spot = std::exchange(imageSpot_, std::nullopt);
    notifyChanged();
    auto imageAspect = static_cast<float>(stored->width) / static_cast<float>(stored->height);
    auto centre =
        ImagePlacement::startingCentre(spot, imageAspect, draft_.aspectRatio().ratio(), newPictureWidth);
    auto frame = toolFrame();
    setActiveSticker(Sticker::make(newLowerCaseUUID(), author_.userID, author_.deviceID, stored->imageID,
                                   centre, newPictureWidth, 0, imageAspect, std::nullopt, drawnFrame(frame),
                                   std::nullopt));
    assign(editing_, std::nullopt);
    assign(heldFrame_, frame);
    assign(rawPlacement_, std::nullopt);
    countRevision();
    assign(importingImage_, false);
}

QCoro::Task<> CanvasModel::loadBitmap(QPointer<CanvasModel> model, std::shared_ptr<CanvasPictures> store,
                                      std::string imageID) {
    auto bitmap = co_await store->bitmap(imageID);
    if (model && bitmap) {
        model->pictures_[imageID] = std::move(bitmap);
        model->missingPictures_.erase(imageID);
        model->notifyChanged();
    }
}

QCoro::Task<> CanvasModel::pastePicture(std::vector<uint8_t> data) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (textToolActive()) {
        leaveTextTool();
    }
    leaveShapeTool();
    assign(imageTool_, true);
    assign(stickerTool_, false);
    assign(imageSpot_, std::nullopt);
    co_await importPicture(std::move(data));
}

void CanvasModel::leavePictureTool() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!imageTool_) {
        return;
    }
    if (activeSticker_ && activeSticker_->hasImage()) {
        commitHeld();
    }
    assign(imageTool_, false);
    assign(stickerTool_, false);
    assign(imageSpot_, std::nullopt);
}

void CanvasModel::chooseShapeTool() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (textToolActive()) {
        leaveTextTool();
    }
    leavePictureTool();
    if (tools_.tool() == DrawingTool::eraser || tools_.tool() == DrawingTool::fill) {
        tools_.selectTool(DrawingTool::brush);
    }
    assign(shapeTool_, true);
}

void CanvasModel::chooseShapeKind(ShapeKind kind) {
    Q_ASSERT(thread() == QThread::currentThread());
    chooseShapeTool();
    // A line never turns into a closed shape in place, nor a closed shape into a line.
    if (activeSticker_ && activeSticker_->shape &&
        (kind == ShapeKind::line || activeSticker_->shape->kind == ShapeKind::line)) {
        commitHeld();
    }
    assign(shapeKind_, kind);
    if (activeSticker_ && activeSticker_->shape) {
        reshapeHeld(activeSticker_->shape->replacing(kind, std::nullopt, std::nullopt, std::nullopt));
    }
}

void CanvasModel::setShapeCorner(float corner) {
    Q_ASSERT(thread() == QThread::currentThread());
    auto clamped = corner <= 0 ? 0.0F : std::min(corner, 1.0F);
    assign(shapeCorner_, clamped);
    if (activeSticker_ && activeSticker_->shape) {
        reshapeHeld(activeSticker_->shape->replacing(std::nullopt, std::nullopt, std::nullopt, clamped));
    }
}

void CanvasModel::reshapeHeld(const PlacedShape& shape) {
    auto reshaped = activeSticker_->replacing({.shape = shape});
    if (rawPlacement_ && rawPlacement_->stickerID == reshaped.stickerID) {
        assign(rawPlacement_, rawPlacement_->replacing({.shape = shape}));
    }
    setActiveSticker(std::move(reshaped));
}

WheelItem CanvasModel::currentWheelItem() const {
    if (imageTool_) {
        return stickerTool_ ? WheelItem(WheelItem::Sticker{}) : WheelItem(WheelItem::Image{});
    }
    if (shapeTool_) {
        return WheelItem::Shape{};
    }
    if (textToolActive()) {
        return WheelItem::Write{};
    }
    if (tools_.brushPreset()) {
        return WheelItem::Preset{*tools_.brushPreset()};
    }
    return WheelItem::Brush{tools_.tool()};
}

IdSet CanvasModel::picturesToLoad(const IdSet& ids) const {
    IdSet wanted;
    for (const auto& id : ids) {
        if (!id.empty() && !pictures_.contains(id)) {
            wanted.insert(id);
        }
    }
    return wanted;
}

QCoro::Task<> CanvasModel::loadVisiblePictures() {
    Q_ASSERT(thread() == QThread::currentThread());
    auto store = services_.pictureStore;
    if (!store) {
        co_return;
    }
    IdSet shown;
    for (const auto& mark : draft_.visibleMarks()) {
        if (const auto* sticker = mark.image(); sticker && sticker->hasImage()) {
            shown.insert(sticker->imageID);
        }
    }
    // Every read starts at once; the pictures are applied together once all have answered.
    std::vector<std::pair<std::string, QCoro::Task<std::shared_ptr<const PictureBitmap>>>> reads;
    for (const auto& id : picturesToLoad(shown)) {
        reads.emplace_back(id, store->bitmap(id));
    }
    QPointer<CanvasModel> self = this;
    std::vector<std::pair<std::string, std::shared_ptr<const PictureBitmap>>> loaded;
    for (auto& [id, read] : reads) {
        auto bitmap = co_await std::move(read);
        loaded.emplace_back(id, std::move(bitmap));
    }
    if (!self) {
        co_return;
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
    countRevision();
}

void CanvasModel::forgetPicture(const std::string& imageID) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (pictures_.erase(imageID) > 0) {
        notifyChanged();
    }
    if (auto store = services_.pictureStore) {
        TaskHandle::start([&](const std::shared_ptr<const TaskHandle>&) { return store->remove(imageID); });
    }
}

void CanvasModel::pictureUnreadable() {
    assign(imageFailed_, true);
    assign(imageSpot_, std::nullopt);
}

} // namespace orvi
