// A real window under a virtual X server: the drawing surface with strokes, a held picture with its
// handles and guides, a text box with its caret and the eyedropper's loupe, grabbed from the screen
// and written as PNG files into the build folder for a person to look at.
#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"
#include "tests/Orvi/Canvas/Surface/SurfaceTesting.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace orvi::testing {
namespace {

class CanvasShots : public SurfaceTest {
  protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        model->starts().startOnPlainPaper(0xFFFFF3D6);
        for (int i = 0; i < 5; ++i) {
            QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(40, 50 + 70 * i));
            for (int x = 40; x <= 260; x += 10) {
                QTest::mouseMove(view.get(),
                                 QPoint(x, 50 + 70 * i + static_cast<int>(20 * std::sin(x / 25.0))));
            }
            QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(260, 50 + 70 * i));
            model->tools().selectTool(i % 2 == 0 ? DrawingTool::brush : DrawingTool::glitter);
        }
    }
    // The window as the X server shows it.
    void shoot(const std::string& name) {
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::processEvents();
        }
        view->repaint();
        const QImage shot = view->screen()->grabWindow(view->winId()).toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.width(), static_cast<int>(std::lround(view->width() * view->devicePixelRatioF())));
        const QString folder = QStringLiteral(ORVI_SHOTS_DIR);
        QDir().mkpath(folder);
        const QString file = QStringLiteral("%1/surface-%2@%3x.png")
                                 .arg(folder, QString::fromStdString(name))
                                 .arg(view->devicePixelRatioF());
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }
};

TEST_F(CanvasShots, Strokes) {
    shoot("strokes");
}

TEST_F(CanvasShots, AHeldPictureWithItsHandlesAndGuides) {
    auto photo = std::make_shared<PixelSurface>(*PixelSurface::make(120, 90));
    {
        DrawingContext context(*photo);
        context.setFillColour(RGBA::fromARGB(0xFF2E7D32));
        context.fillRect({0, 0, 120, 45});
        context.setFillColour(RGBA::fromARGB(0xFF1565C0));
        context.fillEllipse({30, 30, 60, 55});
    }
    placing->decoded["img"] = photo;
    placing->held =
        *Sticker::make("held", "user", "device", "img", {0.52f, 0.5f}, 0.45f, 12, 120.0f / 90, {},
                       ImageFrame(0xFFFFFFFFu, 0.06f, 0.1f, RevisionWire::FrameStyle::polaroid), {});
    view->syncTextInput();
    // A finger drags the picture and stays down, so the centre guide shows.
    const CanvasGeometry::Box box = view->touches().viewedBox();
    const QPointF c(box.left + 0.52 * box.width, box.top + 0.5 * box.height);
    press(1, c);
    move(1, c + QPointF(0, 14));
    shoot("held-picture");
    release(1, c + QPointF(0, 14));
}

TEST_F(CanvasShots, ATextBoxWithItsCaret) {
    placing->held = *Sticker::make(
        "words", "user", "device", "", {0.5f, 0.3f}, 0.6f, -6, 3.2f,
        WrittenText("Hello there", RevisionWire::TextFont::classic, 0xFF1B1B1Fu, 0xFFFFE082u), {}, {});
    placing->writingNow = TextWriting{"words", "Hello there"};
    view->syncTextInput();
    ASSERT_TRUE(view->caretOn());
    shoot("text-box");
}

TEST_F(CanvasShots, TheLoupe) {
    view->setSampling(true);
    press(1, {150, 260});
    ASSERT_TRUE(view->loupe());
    shoot("loupe");
    release(1, {150, 260});
}

} // namespace
} // namespace orvi::testing
