#include "tests/Orvi/CanvasScreen/ScreenTesting.h"
#include "tests/OrviPlatform/Camera/ScriptedCaptureSession.h"

#include "Orvi/CanvasScreen/NewNoteOverlays.h"
#include "Orvi/NewNote/Camera/CameraView.h"
#include "Orvi/NewNote/CanvasPhotoStore.h"
#include "Orvi/NewNote/NewNoteChooser.h"
#include "Orvi/NewNote/PhotoFraming/PhotoFramingView.h"
#include "Orvi/NewNote/StickerStudio/StickerCutScreen.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Overlays.h"

#include <QAbstractButton>
#include <QCameraDevice>
#include <QLabel>
#include <QMediaDevices>

using namespace orvi;
using namespace orvi::testing;

namespace {

// A new note of a conversation that chooses its start, with photos kept in the real photo store.
class NewNoteOverlaysTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        photos = std::make_shared<CanvasPhotoStore>(PhotoStore(*files, MediaCache(*files)));
        CanvasModel::Services services;
        services.pictureStore = std::make_shared<StoredCanvasPictures>(*files);
        services.photos = photos;
        makeScreen(std::move(services), std::nullopt);
        host.resize(390, 844);
        host.show();
        overlays = std::make_unique<NewNoteOverlays>(*state, host, nullptr);
        open();
    }
    void TearDown() override {
        // As the drawing screen does before it comes apart: the views it hosts end their work first.
        overlays->endWork();
        overlays.reset();
        ScreenTest::TearDown();
    }
    void tap(QWidget* within, const QString& id) {
        auto* button = within->findChild<QAbstractButton*>(id);
        ASSERT_NE(button, nullptr) << id.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Picks a photo in the chooser and waits for its framing.
    void pickPhoto() {
        picker->answer = {PhotoPick::Outcome::loaded, pngBytes(64)};
        tap(overlays->chooser(), "new-note.gallery");
        waitUntil([&] { return overlays->framing() != nullptr; });
    }
    std::vector<std::string> storedPhotos() const {
        std::vector<std::string> names;
        const auto folder = files->directory(FileStore::Area::photos);
        if (!std::filesystem::exists(folder)) {
            return names;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // The store's staging folder is no photo.
            if (!entry.path().filename().string().starts_with('.')) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    std::shared_ptr<CanvasPhotoStore> photos;
    QWidget host;
    std::unique_ptr<NewNoteOverlays> overlays;
};

} // namespace

TEST_F(NewNoteOverlaysTest, APickedPhotoIsFramedAndBecomesTheNotesBackground) {
    ASSERT_TRUE(model().starts().choosingStart());
    ASSERT_NE(overlays->chooser(), nullptr);
    EXPECT_NE(overlays->chooser()->findChild<QAbstractButton*>("new-note.camera"), nullptr);
    pickPhoto();
    EXPECT_EQ(storedPhotos().size(), 1u);
    EXPECT_EQ(overlays->framing()->geometry(), host.rect());
    tap(overlays->framing(), "photo-framing.use");
    waitUntil([&] { return overlays->chooser() == nullptr && overlays->framing() == nullptr; });
    const auto* photo = model().document().draft().background.photo();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(storedPhotos(), std::vector{photo->photoID + ".jpg"});
}

TEST_F(NewNoteOverlaysTest, CancellingTheFramingDropsThePhotoAndKeepsTheChooser) {
    pickPhoto();
    tap(overlays->framing(), "photo-framing.cancel");
    QCoreApplication::processEvents();
    EXPECT_EQ(overlays->framing(), nullptr);
    EXPECT_NE(overlays->chooser(), nullptr);
    EXPECT_TRUE(storedPhotos().empty());
}

TEST_F(NewNoteOverlaysTest, APhotoThatCannotBeKeptShowsOnTheLibraryRow) {
    picker->answer = {PhotoPick::Outcome::loaded, QByteArray("\x89PNG\r\n\x1a\nbroken")};
    tap(overlays->chooser(), "new-note.gallery");
    waitUntil(
        [&] { return model().starts().photoError().has_value() && !model().starts().importingPhoto(); });
    auto* library = overlays->chooser()->findChild<QAbstractButton*>("new-note.gallery");
    EXPECT_EQ(accessibility::value(library), localized("camera_use_failed"));
    EXPECT_TRUE(library->isEnabled());
    EXPECT_EQ(overlays->framing(), nullptr);
    EXPECT_TRUE(storedPhotos().empty());
}

TEST_F(NewNoteOverlaysTest, TheStickerSheetShowsWhileTheScreenAsksAndItsCreateOpensThePicker) {
    tap(overlays->chooser(), "new-note.blank");
    waitUntil([&] { return overlays->chooser() == nullptr; });
    model().images().chooseImageTool(true);
    state->pickImage();
    QCoreApplication::processEvents();
    ASSERT_NE(overlays->stickerSheet(), nullptr);
    tap(overlays->stickerSheet(), "stickers.create");
    waitUntil([&] { return overlays->stickerSheet() == nullptr && picker->presented == 1; });
}

TEST_F(NewNoteOverlaysTest, ANewStickerIsCutFromThePickedPhotoAndPlacedOnTheDrawing) {
    tap(overlays->chooser(), "new-note.blank");
    waitUntil([&] { return overlays->chooser() == nullptr; });
    model().images().chooseImageTool(true);
    state->pickImage();
    QCoreApplication::processEvents();
    picker->answer = {PhotoPick::Outcome::loaded, pngBytes(64)};
    tap(overlays->stickerSheet(), "stickers.create");
    waitUntil([&] { return overlays->cutScreen() != nullptr; });
    auto& cut = overlays->cutScreen()->model();
    waitUntil([&] { return cut.ready() && cut.preview() != nullptr; });
    EXPECT_EQ(overlays->cutScreen()->geometry(), host.rect());
    tap(overlays->cutScreen(), "sticker-cut.save");
    waitUntil([&] { return overlays->cutScreen() == nullptr && model().hand().activeSticker().has_value(); });
}

TEST_F(NewNoteOverlaysTest, TheCameraRowOpensTheCameraWhosePhotoIsFramedAndComesBackForAnother) {
    auto session = std::make_shared<ScriptedCaptureSession>();
    auto thread = std::make_shared<CameraThread>();
    overlays = std::make_unique<NewNoteOverlays>(*state, host, nullptr, [session, thread] {
        return std::make_unique<CameraController>(std::make_unique<CameraCapture>(session, thread),
                                                  [] { return CameraAccess::allowed; });
    });
    QCoreApplication::processEvents();
    tap(overlays->chooser(), "new-note.camera");
    waitUntil([&] { return overlays->camera() != nullptr && session->running; });
    EXPECT_EQ(overlays->camera()->geometry(), host.rect());
    tap(overlays->camera(), "camera.shutter");
    waitUntil([&] { return session->waitingShots() == 1; });
    const QByteArray png = pngBytes(64);
    session->finishShot({std::vector<uint8_t>(png.begin(), png.end()), std::nullopt});
    waitUntil([&] { return overlays->framing() != nullptr && overlays->camera() == nullptr; });
    EXPECT_EQ(storedPhotos().size(), 1u);

    // Framing a camera photo is cancelled into the camera again; its back button leaves it.
    tap(overlays->framing(), "photo-framing.cancel");
    waitUntil([&] { return overlays->camera() != nullptr; });
    EXPECT_TRUE(storedPhotos().empty());
    tap(overlays->camera(), "camera.back");
    waitUntil([&] { return overlays->camera() == nullptr; });
    EXPECT_NE(overlays->chooser(), nullptr);
}

TEST_F(NewNoteOverlaysTest, WithoutAWebcamTheRealCameraSaysItIsUnavailable) {
    if (!QMediaDevices::videoInputs().isEmpty()) {
        GTEST_SKIP() << "this machine has a camera";
    }
    tap(overlays->chooser(), "new-note.camera");
    waitUntil([&] {
        auto* camera = overlays->camera();
        auto* title = camera ? camera->findChild<QLabel*>("camera.message") : nullptr;
        return title && title->isVisible() && title->text() == localized("camera_unavailable");
    });
    tap(overlays->camera(), "camera.gallery");
    waitUntil([&] { return overlays->camera() == nullptr && picker->presented == 1; });
}
