// The drawing screen in a real 390 × 844 window under a virtual X server: a drawing with the
// swipe hint, the status line's rows, the leave card and a swipe half way, grabbed from the screen
// into the build folder (screenshots/) for a person to look at.
#include "Orvi/CanvasScreen/CanvasScreen.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "tests/Orvi/CanvasScreen/ScreenTesting.h"

#include <QDir>
#include <QScreen>

namespace orvi::testing {
namespace {

class CanvasScreenShots : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        makeScreen();
        auto inputs = state->inputs();
        state.reset();
        screen = new CanvasScreen(std::move(inputs));
        screen->resize(390, 844);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return model().document().loaded() && !model().starts().choosingStart(); }));
        for (float y : {0.3F, 0.45F, 0.6F}) {
            drawLine(model(), y);
        }
    }
    void TearDown() override {
        delete screen;
        ScreenTest::TearDown();
    }
    CanvasModel& model() { return screen->state().model(); }

    // The window as the X server shows it, which must hold more than the screen's background.
    void shoot(const QString& name) {
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::processEvents();
        }
        screen->repaint();
        const QImage shot = screen->screen()->grabWindow(screen->winId()).toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), QSize(390, 844));
        int64_t drawn = 0;
        for (int y = 0; y < shot.height(); y += 2) {
            for (int x = 0; x < shot.width(); x += 2) {
                drawn += (shot.pixel(x, y) & 0xFFFFFF) != (OrviColour::background & 0xFFFFFF);
            }
        }
        EXPECT_GT(drawn, shot.width() * shot.height() / 40) << name.toStdString();
        const QString folder = QStringLiteral(ORVI_SCREENSHOTS_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(folder + "/canvas-screen-" + name + ".png"));
    }

    CanvasScreen* screen = nullptr;
};

TEST_F(CanvasScreenShots, ADrawingWithTheSwipeHint) {
    ASSERT_TRUE(screen->state().showsSwipeHint());
    shoot("hint");
}

TEST_F(CanvasScreenShots, TheStatusLinesRows) {
    model().images().chooseImageTool(false);
    model().images().pictureUnreadable();
    model().live().setPostedBy("Mia");
    shoot("status");
}

TEST_F(CanvasScreenShots, TheLeaveCard) {
    screen->goBack();
    ASSERT_TRUE(screen->state().leaving());
    shoot("leave-card");
}

TEST_F(CanvasScreenShots, ASwipeHalfWay) {
    screen->state().sendDragChanged(-240);
    shoot("mid-swipe");
}

} // namespace
} // namespace orvi::testing
