#include "Orvi/CanvasScreen/NewNoteOverlays.h"

#include "Orvi/CanvasScreen/CanvasScreenState.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/NewNote/Camera/CameraView.h"
#include "Orvi/NewNote/NewNoteChooser.h"
#include "Orvi/NewNote/PhotoFraming/PhotoFramingView.h"
#include "Orvi/NewNote/StickerStudio/StickerCutScreen.h"
#include "Orvi/NewNote/StickerStudio/StickerLibrarySheet.h"
#include "OrviPlatform/UI/Overlays.h"

namespace orvi {

NewNoteOverlays::NewNoteOverlays(CanvasScreenState& state, QWidget& host, StickerLibraryStore* library,
                                 MakeCamera makeCamera)
    : QObject(&host), state_(state), host_(host), library_(library),
      makeCamera_(makeCamera ? std::move(makeCamera) : MakeCamera([] {
          return std::make_unique<CameraController>(CameraCapture::make());
      })) {
    // A preview rendering beside a decode or an automatic cut.
    decoding_.setMaxThreadCount(2);
    follow(&state_, this, [this] { update(); });
    connect(&state_.model(), &ObservableObject::changed, this, [this] { update(); });
}

NewNoteOverlays::~NewNoteOverlays() {
    decoding_.waitForDone();
}

void NewNoteOverlays::endWork() {
    if (camera_) {
        camera_->endWork();
    }
    if (framing_) {
        framing_->endWork();
    }
    if (stickerLibrary_) {
        stickerLibrary_->endWork();
    }
    if (cutScreen_) {
        cutScreen_->endWork();
    }
}

NewNoteChooser* NewNoteOverlays::chooser() const {
    return chooser_;
}

CameraView* NewNoteOverlays::camera() const {
    return camera_;
}

PhotoFramingView* NewNoteOverlays::framing() const {
    return framing_;
}

Sheet* NewNoteOverlays::stickerSheet() const {
    return stickerSheet_;
}

StickerCutScreen* NewNoteOverlays::cutScreen() const {
    return cutScreen_;
}

void NewNoteOverlays::update() {
    const CanvasModel& model = state_.model();
    showChooser(model.starts().choosingStart());
    showCamera(model.starts().askingPhoto() == CanvasStarts::PhotoSource::camera);
    showFraming(model.starts().framing().has_value());
    showStickerSheet(state_.stickerLibraryOpen());
    showCutScreen(state_.stickerCutData().has_value());
    if (chooser_) {
        chooser_->model().setImporting(model.starts().importingPhoto());
        chooser_->model().setError(model.starts().photoError());
    }
    if (camera_) {
        camera_->setImporting(model.starts().importingPhoto());
        camera_->setImportError(model.starts().photoError());
    }
    if (framing_) {
        framing_->model().setBusy(model.starts().importingPhoto());
        framing_->model().setError(model.starts().photoError());
    }
}

void NewNoteOverlays::place() {
    for (QWidget* view : std::initializer_list<QWidget*>{chooser_, camera_, framing_, cutScreen_}) {
        if (view) {
            view->setGeometry(host_.rect());
        }
    }
}

void NewNoteOverlays::showChooser(bool shown) {
    if (shown == !chooser_.isNull()) {
        return;
    }
    if (!shown) {
        delete chooser_;
        return;
    }
    CanvasScreenState* state = &state_;
    NewNoteChooserModel::Actions actions{
        .start = [state](uint32_t paper,
                         std::optional<std::string> style) { state->chooserStart(paper, std::move(style)); },
        // Leaving the chooser leaves the new note.
        .dismiss =
            [state] {
                if (const auto& dismissed = state->inputs().onStartChooserDismissed) {
                    dismissed();
                }
                state->goBack();
            },
        .takePhoto = {},
        .choosePhoto = {}};
    if (state_.chooserOffersPhotos()) {
        actions.takePhoto = [state] { state->chooserTakePhoto(); };
        actions.choosePhoto = [state] { state->chooserChoosePhoto(); };
    }
    chooser_ = new NewNoteChooser(state_.book(), state_.inputs().drawingPacks, std::move(actions), &host_);
    chooser_->setGeometry(host_.rect());
    chooser_->show();
    chooser_->raise();
}

void NewNoteOverlays::showCamera(bool shown) {
    if (shown == !camera_.isNull()) {
        return;
    }
    if (!shown) {
        // It may be closing from a press of its own.
        camera_->hide();
        camera_->deleteLater();
        camera_ = nullptr;
        return;
    }
    CanvasScreenState* state = &state_;
    CameraView::Actions actions{
        .cancel = [state] { state->cameraCancel(); },
        .useGallery = [state] { state->cameraUseGallery(); },
        .captured = [state](std::vector<uint8_t> data) { state->cameraCaptured(std::move(data)); },
        .selfie = [state] { state->cameraSelfie(); },
        .openSettings = {}};
    camera_ = new CameraView(makeCamera_(), std::move(actions), std::nullopt, &host_);
    camera_->setGeometry(host_.rect());
    camera_->show();
    camera_->raise();
}

void NewNoteOverlays::showFraming(bool shown) {
    if (shown == !framing_.isNull()) {
        return;
    }
    if (!shown) {
        delete framing_;
        return;
    }
    const CanvasModel& model = state_.model();
    const auto& waiting = *model.starts().framing();
    PhotoFramingModel::Inputs inputs{.photo = waiting.photo,
                                     .file = state_.framingFile(),
                                     .aspect = model.document().draft().aspectRatio(),
                                     .borders = true,
                                     .book = &state_.book(),
                                     .fromCamera = waiting.source == CanvasStarts::PhotoSource::camera};
    CanvasScreenState* state = &state_;
    PhotoFramingModel::Actions actions{
        .cancel = [state] { state->framingCancel(); },
        .use = [state](PhotoCrop crop) { state->framingUse(std::move(crop)); }};
    framing_ = new PhotoFramingView(std::move(inputs), std::move(actions), decoding_, &host_);
    framing_->setGeometry(host_.rect());
    framing_->show();
    framing_->raise();
}

void NewNoteOverlays::showStickerSheet(bool shown) {
    if (shown == !stickerSheet_.isNull()) {
        return;
    }
    if (!shown) {
        stickerSheet_->dismiss();
        return;
    }
    CanvasScreenState* state = &state_;
    auto* sheet = new StickerLibrarySheet(
        library_, {.create = [state] { state->stickerLibraryCreate(); },
                   .use = [state](std::vector<uint8_t> png) { state->stickerLibraryUse(std::move(png)); }});
    stickerLibrary_ = sheet;
    stickerSheet_ = new Sheet(&host_, sheet, new SheetGrabber, [state] { state->stickerLibraryDismissed(); });
    stickerSheet_->show();
    stickerSheet_->raise();
}

void NewNoteOverlays::showCutScreen(bool shown) {
    if (shown == !cutScreen_.isNull()) {
        return;
    }
    if (!shown) {
        // It may be closing from its own save's hand-over.
        cutScreen_->hide();
        cutScreen_->deleteLater();
        cutScreen_ = nullptr;
        return;
    }
    CanvasScreenState* state = &state_;
    StickerCutScreenModel::Inputs inputs{
        .data = *state_.stickerCutData(),
        .library = library_,
        .done = [state](std::vector<uint8_t> png) { state->stickerCutDone(std::move(png)); },
        .cancel = [state] { state->stickerCutCancelled(); }};
    cutScreen_ = new StickerCutScreen(std::move(inputs), decoding_, &host_);
    cutScreen_->setGeometry(host_.rect());
    cutScreen_->show();
    cutScreen_->raise();
}

} // namespace orvi
