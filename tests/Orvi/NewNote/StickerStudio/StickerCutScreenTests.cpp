#include "Orvi/DesignSystem/CanonicalFonts.h"
#include "Orvi/NewNote/StickerStudio/StickerCutScreen.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "TestFolders.h"
#include "tests/Support/DiscOnGradient.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;

namespace {

class CutScreenViewTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { CanonicalFonts::registerFonts(ResourceBundle::main()); }
    void TearDown() override {
        delete screen;
        pool.waitForDone();
        QCoreApplication::processEvents();
    }
    void open(std::vector<uint8_t> data) {
        screen = new StickerCutScreen(
            {.data = std::move(data),
             .done = [this](std::vector<uint8_t> png) { done.push_back(std::move(png)); },
             .cancel = [this] { ++cancels; }},
            pool);
        screen->resize(390, 844);
        screen->show();
    }
    template <class T = QAbstractButton> T* find(const QString& id) const {
        auto* found = screen->findChild<T*>(id);
        EXPECT_NE(found, nullptr) << id.toStdString();
        return found;
    }
    void settle() {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !screen->model().busy() && pool.activeThreadCount() == 0 && screen->model().preview();
            },
            10000));
        QCoreApplication::processEvents();
    }
    void picture(const QString& name) {
        QDir folder(ORVI_TEST_OUTPUT_DIR);
        folder.mkpath("gallery");
        EXPECT_TRUE(screen->grab().toImage().save(folder.filePath("gallery/" + name + ".png")));
    }

    QThreadPool pool;
    StickerCutScreen* screen = nullptr;
    std::vector<std::vector<uint8_t>> done;
    int cancels = 0;
};

} // namespace

TEST_F(CutScreenViewTest, UntilThePhotoIsThereOnlyLeavingWorks) {
    open({0x89, 'P', 'N', 'G'});
    EXPECT_FALSE(find("sticker-cut.save")->isEnabled());
    EXPECT_FALSE(find("sticker-cut.mode-1")->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->model().failed(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(find<QWidget>("sticker-cut.failed")->isVisible());
    EXPECT_FALSE(find<QWidget>("sticker-cut.photo")->isVisible());
    find("sticker-cut.back")->click();
    EXPECT_EQ(cancels, 1);
}

TEST_F(CutScreenViewTest, ADragOnThePictureOutlinesItAndTheToolsActOnTheModel) {
    open(pngOf(discOnGradient({300, 240}, {150, 120}, 70)));
    settle();
    picture("sticker-cut");
    auto* photo = find<QWidget>("sticker-cut.photo");
    ASSERT_TRUE(photo->isVisible());
    EXPECT_TRUE(find<QWidget>("sticker-cut.hint")->isVisible());
    const QRectF frame = screen->model().pictureFrame(photo->size());
    const QPoint centre = frame.center().toPoint();
    QTest::mousePress(photo, Qt::LeftButton, {}, centre + QPoint(-60, -60));
    for (const QPoint corner : {QPoint(60, -60), QPoint(60, 60), QPoint(-60, 60)}) {
        QTest::mouseMove(photo, centre + corner);
    }
    QTest::mouseRelease(photo, Qt::LeftButton, {}, centre + QPoint(-60, 60));
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->model().mask()->canUndo());
    EXPECT_TRUE(find<QWidget>("canvas.undo")->isEnabled());
    EXPECT_FALSE(find<QWidget>("sticker-cut.hint")->isVisible());

    find("sticker-cut.mode-1")->click();
    EXPECT_EQ(screen->model().mode(), StickerCutScreenModel::CutMode::erase);
    EXPECT_TRUE(find<QWidget>("sticker-cut.brush")->isEnabled());
    find("sticker-cut.auto")->click();
    EXPECT_TRUE(find<QWidget>("sticker-cut.working")->isVisible());
    EXPECT_FALSE(find("sticker-cut.mode-0")->isEnabled());
    settle();
    picture("sticker-cut-automatic");
    find("sticker-cut.save")->click();
    settle();
    EXPECT_EQ(done.size(), 1u);
}
