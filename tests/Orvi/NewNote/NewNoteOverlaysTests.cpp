#include "tests/Orvi/Canvas/Screen/ScreenTesting.h"

#include "Orvi/NewNote/CanvasPhotoStore.h"
#include "Orvi/NewNote/NewNoteChooser.h"
#include "Orvi/NewNote/NewNoteOverlays.h"
#include "Orvi/NewNote/PhotoFraming/PhotoFramingView.h"
#include "Orvi/NewNote/StickerStudio/StickerCutScreen.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Overlays.h"

#include <QAbstractButton>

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
    ASSERT_TRUE(model().choosingStart());
    ASSERT_NE(overlays->chooser(), nullptr);
    // Without a camera screen the chooser offers the library alone.
    EXPECT_EQ(overlays->chooser()->findChild<QAbstractButton*>("new-note.camera"), nullptr);
    pickPhoto();
    EXPECT_EQ(storedPhotos().size(), 1u);
    EXPECT_EQ(overlays->framing()->geometry(), host.rect());
    tap(overlays->framing(), "photo-framing.use");
    waitUntil([&] { return overlays->chooser() == nullptr && overlays->framing() == nullptr; });
    const auto* photo = model().draft().background.photo();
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
    picker->answer = {PhotoPick::Outcome::loaded, QByteArray("\x89PNG\r\n\x1a\nbroken", 16)};
    tap(overlays->chooser(), "new-note.gallery");
    waitUntil([&] { return model().photoError().has_value() && !model().importingPhoto(); });
    auto* library = overlays->chooser()->findChild<QAbstractButton*>("new-note.gallery");
    EXPECT_EQ(accessibility::value(library), localized("camera_use_failed"));
    EXPECT_TRUE(library->isEnabled());
    EXPECT_EQ(overlays->framing(), nullptr);
    EXPECT_TRUE(storedPhotos().empty());
}

TEST_F(NewNoteOverlaysTest, TheStickerSheetShowsWhileTheScreenAsksAndItsCreateOpensThePicker) {
    tap(overlays->chooser(), "new-note.blank");
    waitUntil([&] { return overlays->chooser() == nullptr; });
    model().chooseImageTool(true);
    state->pickImage();
    QCoreApplication::processEvents();
    ASSERT_NE(overlays->stickerSheet(), nullptr);
    tap(overlays->stickerSheet(), "stickers.create");
    waitUntil([&] { return overlays->stickerSheet() == nullptr && picker->presented == 1; });
}

TEST_F(NewNoteOverlaysTest, ANewStickerIsCutFromThePickedPhotoAndPlacedOnTheDrawing) {
    tap(overlays->chooser(), "new-note.blank");
    waitUntil([&] { return overlays->chooser() == nullptr; });
    model().chooseImageTool(true);
    state->pickImage();
    QCoreApplication::processEvents();
    picker->answer = {PhotoPick::Outcome::loaded, pngBytes(64)};
    tap(overlays->stickerSheet(), "stickers.create");
    waitUntil([&] { return overlays->cutScreen() != nullptr; });
    auto& cut = overlays->cutScreen()->model();
    waitUntil([&] { return cut.ready() && cut.preview() != nullptr; });
    EXPECT_EQ(overlays->cutScreen()->geometry(), host.rect());
    tap(overlays->cutScreen(), "sticker-cut.save");
    waitUntil([&] { return overlays->cutScreen() == nullptr && model().activeSticker().has_value(); });
}
