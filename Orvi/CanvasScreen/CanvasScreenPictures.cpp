#include "Orvi/CanvasScreen/CanvasScreenState.h"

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
    if (auto live = model().setup().services().live) {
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
        tasks_.start(presentPicker());
    } else {
        tasks_.start(afterPickerClosed());
    }
}

QCoro::Task<> CanvasScreenState::presentPicker() {
    auto picker = inputs_.photoPicker;
    if (picker) {
        auto picking = picker->pick();
        auto pick = co_await std::move(picking);
        picturePicked(std::move(pick));
    }
    setChoosingPicture(false);
}

void CanvasScreenState::picturePicked(PhotoPick pick) {
    if (pick.outcome == PhotoPick::Outcome::cancelled) {
        return;
    }
    assign(loadingCutPicture_, true);
    if (!readableImage(pick)) {
        model().images().pictureUnreadable();
        assign(loadingCutPicture_, false);
        return;
    }
    if (pictureIsSticker_) {
        assign(stickerCutData_, bytesOf(pick.data));
        assign(loadingCutPicture_, false);
        return;
    }
    auto data = bytesOf(pick.data);
    tasks_.start(importPictureThenShow(std::move(data)));
}

QCoro::Task<> CanvasScreenState::importPictureThenShow(std::vector<uint8_t> data) {
    co_await importPicture(std::move(data));
    assign(loadingCutPicture_, false);
}

QCoro::Task<> CanvasScreenState::afterPickerClosed() {
    co_await yieldOnce();
    CanvasModel& model = this->model();
    if (!loadingCutPicture_ && !stickerCutData_ && !model.images().importingImage() &&
        !model.hand().activeSticker()) {
        // Nothing came: the spot the picture tool chose is dropped.
        model.images().clearImageSpot();
    }
}

QCoro::Task<> CanvasScreenState::importPicture(std::vector<uint8_t> data) {
    auto model = inputs_.model;
    co_await model->images().importPicture(std::move(data));
}

void CanvasScreenState::stickerLibraryUse(std::vector<uint8_t> data) {
    assign(stickerLibraryOpen_, false);
    tasks_.start(importPicture(std::move(data)));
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
    tasks_.start(importPicture(std::move(data)));
}

void CanvasScreenState::stickerCutCancelled() {
    assign(stickerCutData_, std::nullopt);
    model().images().clearImageSpot();
}

void CanvasScreenState::chooserStart(uint32_t argb, std::optional<std::string> style) {
    tasks_.start(model().starts().choosePaper(argb, std::move(style), drawingPacks().catalog().papers));
}

bool CanvasScreenState::chooserOffersPhotos() const {
    return model().setup().services().photos != nullptr;
}

void CanvasScreenState::chooserTakePhoto() {
    if (chooserOffersPhotos()) {
        model().starts().setAskingPhoto(CanvasStarts::PhotoSource::camera);
    }
}

void CanvasScreenState::chooserChoosePhoto() {
    if (chooserOffersPhotos()) {
        model().starts().setAskingPhoto(CanvasStarts::PhotoSource::library);
    }
}

QCoro::Task<> CanvasScreenState::presentPaperPicker() {
    auto picker = inputs_.photoPicker;
    if (!picker) {
        co_return;
    }
    auto picking = picker->pick();
    auto pick = co_await std::move(picking);
    paperPicked(std::move(pick));
    paperPickerClosed();
}

void CanvasScreenState::paperPicked(PhotoPick pick) {
    if (pick.outcome == PhotoPick::Outcome::cancelled) {
        return;
    }
    if (!readableImage(pick)) {
        model().starts().setPhotoError("camera_use_failed");
        return;
    }
    auto data = bytesOf(pick.data);
    tasks_.start(model().starts().importPhoto(std::move(data), CanvasStarts::PhotoSource::library));
}

void CanvasScreenState::paperPickerClosed() {
    if (model().starts().askingPhoto() == CanvasStarts::PhotoSource::library) {
        model().starts().setAskingPhoto(std::nullopt);
    }
}

void CanvasScreenState::cameraCancel() {
    model().starts().setAskingPhoto(std::nullopt);
}

void CanvasScreenState::cameraUseGallery() {
    model().starts().setAskingPhoto(std::nullopt);
    model().starts().setAskingPhoto(CanvasStarts::PhotoSource::library);
}

void CanvasScreenState::cameraCaptured(std::vector<uint8_t> data) {
    tasks_.start(model().starts().importPhoto(std::move(data), CanvasStarts::PhotoSource::camera));
}

void CanvasScreenState::cameraSelfie() {
    if (auto* usage = model().setup().usage()) {
        usage->statistics().increment(UsageCounter::selfieStarts, 1);
    }
}

std::optional<std::filesystem::path> CanvasScreenState::framingFile() const {
    const auto& photos = model().setup().services().photos;
    const auto& framing = model().starts().framing();
    if (!photos || !framing) {
        return std::nullopt;
    }
    return photos->fileURL(framing->photo);
}

void CanvasScreenState::framingCancel() {
    model().starts().cancelFraming();
}

void CanvasScreenState::framingUse(PhotoCrop crop) {
    tasks_.start(model().starts().finishFraming(std::move(crop)));
}

} // namespace orvi
