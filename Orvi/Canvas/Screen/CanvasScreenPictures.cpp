#include "Orvi/Canvas/Screen/CanvasScreenState.h"

#include "Orvi/Concurrency/Latch.h"
#include "OrviCore/Codecs/MediaPolicy.h"
#include "OrviCore/Usage/UsageKeys.h"

#include <QTimer>

namespace orvi {

namespace {

std::vector<uint8_t> bytesOf(const QByteArray& data) {
    return {data.begin(), data.end()};
}

// Lets the events already queued run first. The timer belongs to the latch, not to the caller, so
// the wait always ends: a caller gone meanwhile would otherwise leave the coroutine waiting forever.
QCoro::Task<> yieldOnce() {
    Latch yielded;
    QTimer::singleShot(0, &yielded, [&yielded] { yielded.open(); });
    co_await yielded.wait();
}

} // namespace

bool CanvasScreenState::readableImage(const PhotoPick& pick) {
    if (pick.outcome != PhotoPick::Outcome::loaded || pick.data.isEmpty()) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(pick.data.constData());
    return MediaPolicy::kind(std::span(bytes, static_cast<size_t>(pick.data.size()))).has_value();
}

void CanvasScreenState::pickImage() {
    if (auto live = model().services().live) {
        live->stepOut();
    }
    pictureIsSticker_ = model().images().stickerTool();
    if (pictureIsSticker_) {
        assign(stickerLibraryOpen_, true);
    } else {
        setChoosingPicture(true);
    }
    notifyChanged();
}

void CanvasScreenState::setChoosingPicture(bool choosing) {
    if (choosingPicture_ == choosing) {
        return;
    }
    assign(choosingPicture_, choosing);
    if (choosing) {
        presentPicker();
    } else {
        afterPickerClosed();
    }
}

QCoro::Task<> CanvasScreenState::presentPicker() {
    auto picker = inputs_.photoPicker;
    QPointer<CanvasScreenState> self = this;
    if (picker) {
        auto picking = picker->pick();
        auto pick = co_await std::move(picking);
        if (!self) {
            co_return;
        }
        self->picturePicked(std::move(pick));
    }
    if (self) {
        self->setChoosingPicture(false);
    }
}

void CanvasScreenState::picturePicked(PhotoPick pick) {
    if (pick.outcome == PhotoPick::Outcome::cancelled) {
        return;
    }
    assign(loadingCutPicture_, true);
    if (!readableImage(pick)) {
        model().pictureUnreadable();
        assign(loadingCutPicture_, false);
        return;
    }
    if (pictureIsSticker_) {
        assign(stickerCutData_, bytesOf(pick.data));
        assign(loadingCutPicture_, false);
        return;
    }
    [](QPointer<CanvasScreenState> self, std::vector<uint8_t> data) -> QCoro::Task<> {
        auto importing = self->importPicture(std::move(data));
        co_await std::move(importing);
        if (self) {
            self->assign(self->loadingCutPicture_, false);
        }
    }(this, bytesOf(pick.data));
}

QCoro::Task<> CanvasScreenState::afterPickerClosed() {
    QPointer<CanvasScreenState> self = this;
    co_await yieldOnce();
    if (!self) {
        co_return;
    }
    CanvasModel& model = self->model();
    if (!self->loadingCutPicture_ && !self->stickerCutData_ && !model.images().importingImage() &&
        !model.activeSticker()) {
        // Nothing came: the spot the picture tool chose is dropped.
        model.images().clearImageSpot();
    }
}

QCoro::Task<> CanvasScreenState::importPicture(std::vector<uint8_t> data) {
    auto model = inputs_.model;
    co_await model->importPicture(std::move(data));
}

void CanvasScreenState::stickerLibraryUse(std::vector<uint8_t> data) {
    assign(stickerLibraryOpen_, false);
    importPicture(std::move(data));
}

void CanvasScreenState::stickerLibraryCreate() {
    libraryChoosePhoto_ = true;
    pictureIsSticker_ = true;
    stickerLibraryOpen_ = false;
    notifyChanged();
}

void CanvasScreenState::stickerLibraryDismissed() {
    assign(stickerLibraryOpen_, false);
    if (libraryChoosePhoto_) {
        libraryChoosePhoto_ = false;
        setChoosingPicture(true);
    }
}

void CanvasScreenState::stickerCutDone(std::vector<uint8_t> data) {
    assign(stickerCutData_, std::nullopt);
    importPicture(std::move(data));
}

void CanvasScreenState::stickerCutCancelled() {
    assign(stickerCutData_, std::nullopt);
    model().images().clearImageSpot();
}

void CanvasScreenState::chooserStart(uint32_t argb, std::optional<std::string> style) {
    [](std::shared_ptr<CanvasModel> model, uint32_t argb, std::optional<std::string> style,
       std::vector<PaperPreset> papers) -> QCoro::Task<> {
        co_await model->choosePaper(argb, std::move(style), std::move(papers));
    }(inputs_.model, argb, std::move(style), drawingPacks().catalog().papers);
}

bool CanvasScreenState::chooserOffersPhotos() const {
    return model().services().photos != nullptr;
}

void CanvasScreenState::chooserTakePhoto() {
    if (chooserOffersPhotos()) {
        model().starts().setAskingPhoto(CanvasModel::PhotoSource::camera);
    }
}

void CanvasScreenState::chooserChoosePhoto() {
    if (chooserOffersPhotos()) {
        model().starts().setAskingPhoto(CanvasModel::PhotoSource::library);
    }
}

QCoro::Task<> CanvasScreenState::presentPaperPicker() {
    auto picker = inputs_.photoPicker;
    QPointer<CanvasScreenState> self = this;
    if (!picker) {
        co_return;
    }
    auto picking = picker->pick();
    auto pick = co_await std::move(picking);
    if (!self) {
        co_return;
    }
    self->paperPicked(std::move(pick));
    self->paperPickerClosed();
}

void CanvasScreenState::paperPicked(PhotoPick pick) {
    if (pick.outcome == PhotoPick::Outcome::cancelled) {
        return;
    }
    if (!readableImage(pick)) {
        model().starts().setPhotoError("camera_use_failed");
        return;
    }
    [](std::shared_ptr<CanvasModel> model, std::vector<uint8_t> data) -> QCoro::Task<> {
        co_await model->starts().importPhoto(std::move(data), CanvasModel::PhotoSource::library);
    }(inputs_.model, bytesOf(pick.data));
}

void CanvasScreenState::paperPickerClosed() {
    if (model().askingPhoto() == CanvasModel::PhotoSource::library) {
        model().starts().setAskingPhoto(std::nullopt);
    }
}

void CanvasScreenState::cameraCancel() {
    model().starts().setAskingPhoto(std::nullopt);
}

void CanvasScreenState::cameraUseGallery() {
    model().starts().setAskingPhoto(std::nullopt);
    model().starts().setAskingPhoto(CanvasModel::PhotoSource::library);
}

void CanvasScreenState::cameraCaptured(std::vector<uint8_t> data) {
    [](std::shared_ptr<CanvasModel> model, std::vector<uint8_t> data) -> QCoro::Task<> {
        co_await model->starts().importPhoto(std::move(data), CanvasModel::PhotoSource::camera);
    }(inputs_.model, std::move(data));
}

void CanvasScreenState::cameraSelfie() {
    if (auto* usage = model().usage()) {
        usage->statistics().increment(UsageCounter::selfieStarts, 1);
    }
}

std::optional<std::filesystem::path> CanvasScreenState::framingFile() const {
    const auto& photos = model().services().photos;
    const auto& framing = model().framing();
    if (!photos || !framing) {
        return std::nullopt;
    }
    return photos->fileURL(framing->photo);
}

void CanvasScreenState::framingCancel() {
    model().starts().cancelFraming();
}

void CanvasScreenState::framingUse(PhotoCrop crop) {
    [](std::shared_ptr<CanvasModel> model, PhotoCrop crop) -> QCoro::Task<> {
        co_await model->starts().finishFraming(std::move(crop));
    }(inputs_.model, std::move(crop));
}

} // namespace orvi
