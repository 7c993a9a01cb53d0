#include "Orvi/DesignSystem/CanonicalFonts.h"
#include "Orvi/NewNote/NewNoteChooser.h"
#include "Orvi/NewNote/PhotoFraming/PhotoFramingView.h"
#include "Orvi/Store/FileStore.h"
#include "Orvi/Tools/ColourBook.h"
#include "Orvi/Tools/DrawingPacks.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "TestFolders.h"
#include "tests/Orvi/Tools/ToolsTesting.h"
#include "tests/Support/ScenePhoto.h"

#include <QAbstractButton>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Pictures of the chooser, its style grid and photo framing with and without a border, written to
// the build folder (gallery/) for people to look at.
namespace orvi {

namespace {

void save(QWidget& view, const QString& name) {
    QDir folder(ORVI_TEST_OUTPUT_DIR);
    folder.mkpath("gallery");
    const QImage picture = view.grab().toImage();
    ASSERT_TRUE(picture.save(folder.filePath("gallery/" + name + ".png"))) << name.toStdString();
}

struct NewNoteGallery : ::testing::Test {
    static void SetUpTestSuite() { CanonicalFonts::registerFonts(ResourceBundle::main()); }
    void TearDown() override {
        pool.waitForDone();
        testing::settle();
    }

    QTemporaryDir folder;
    FileStore files{std::filesystem::path(folder.path().toStdString()) / "data",
                    std::filesystem::path(folder.path().toStdString()) / "cache"};
    std::shared_ptr<DrawingPacks> packs = DrawingPacks::make(
        DrawingCatalog::builtIn(), std::nullopt, files, [] { return std::string("en"); },
        [] { return int64_t(0); });
    ColourBook book{std::nullopt};
    QThreadPool pool;
};

} // namespace

TEST_F(NewNoteGallery, TheChooserAndItsStyleGrid) {
    auto* chooser = new NewNoteChooser(book, packs,
                                       {.start = [](uint32_t, std::optional<std::string>) {},
                                        .dismiss = [] {},
                                        .takePhoto = [] {},
                                        .choosePhoto = [] {}});
    testing::Window window(chooser, 390, 844);
    chooser->resize(390, 844);
    testing::settle();
    save(*chooser, "new-note-chooser");
    chooser->model().setImporting(true);
    chooser->model().setError("camera_use_failed");
    chooser->model().choosePaper(0xFFDCE7FA);
    testing::settle();
    save(*chooser, "new-note-chooser-importing");
    chooser->model().openStyleGrid();
    testing::settle();
    save(*chooser, "new-note-style-grid");
}

TEST_F(NewNoteGallery, PhotoFramingWithAndWithoutABorder) {
    const QImage photo = testing::scenePhoto(QSize(800, 600));
    const auto path = folder.filePath("photo.jpg");
    ASSERT_TRUE(photo.save(path, "JPG"));
    for (const bool borders : {false, true}) {
        auto* view = new PhotoFramingView({.photo = {"p", 800, 600, false},
                                           .file = path.toStdString(),
                                           .aspect = {3, 4},
                                           .borders = borders,
                                           .book = &book},
                                          {.cancel = [] {}, .use = [](PhotoCrop) {}}, pool);
        testing::Window window(view, 390, 844);
        view->resize(390, 844);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model().shownImage() != nullptr; }));
        testing::settle();
        if (!borders) {
            save(*view, "photo-framing");
            continue;
        }
        save(*view, "photo-framing-no-border");
        view->model().pickStyle(RevisionWire::FrameStyle::polaroid);
        view->model().pickColour(0xFFF2E3C6);
        testing::settle();
        save(*view, "photo-framing-polaroid");
    }
}

} // namespace orvi
