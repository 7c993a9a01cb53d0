#include "tests/Orvi/Canvas/Surface/SurfaceTesting.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orvi::testing {
namespace {

std::vector<QPointF> line(QPointF from, QPointF to, int samples) {
    std::vector<QPointF> points;
    for (int i = 0; i < samples; ++i) {
        points.push_back(from + (to - from) * (static_cast<double>(i) / (samples - 1)));
    }
    return points;
}

TEST_F(SurfaceTest, APenStrokeCarriesItsPressures) {
    penStroke(line({60, 100}, {240, 300}, 12), {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.0, 1.0});
    const std::vector<Stroke> drawn = drawnStrokes();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_GE(drawn[0].points.size(), 2u);
    for (const NormalizedPoint& point : drawn[0].points) {
        ASSERT_TRUE(point.pressure);
    }
    EXPECT_LT(*drawn[0].points.front().pressure, 0.3f);
    EXPECT_GT(*drawn[0].points.back().pressure, 0.8f);
}

TEST_F(SurfaceTest, AMouseStrokeHasNoPressureAndIsDrawnOnce) {
    QTest::mousePress(view.get(), Qt::LeftButton, {}, {60, 100});
    for (const QPointF& at : line({60, 100}, {200, 120}, 8)) {
        QTest::mouseMove(view.get(), at.toPoint());
    }
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, {200, 120});
    const std::vector<Stroke> drawn = drawnStrokes();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_GE(drawn[0].points.size(), 2u);
    EXPECT_TRUE(
        std::ranges::none_of(drawn[0].points, [](const auto& point) { return point.pressure.has_value(); }));
}

TEST_F(SurfaceTest, AFingerDuringAPenStrokeIsNeverSampled) {
    tablet(QEvent::TabletPress, {60, 100}, 0.5);
    tablet(QEvent::TabletMove, {100, 100}, 0.5);
    press(1, {200, 300});
    move(1, {220, 320});
    tablet(QEvent::TabletMove, {140, 100}, 0.5);
    tablet(QEvent::TabletRelease, {140, 100}, 0.5);
    move(1, {240, 340});
    release(1, {240, 340});
    const std::vector<Stroke> drawn = drawnStrokes();
    ASSERT_EQ(drawn.size(), 1u);
    const CanvasGeometry::Box box = view->touches().viewedBox();
    for (const NormalizedPoint& point : drawn[0].points) {
        EXPECT_LT(point.y * box.height + box.top, 110) << "a point of the finger";
    }
}

TEST_F(SurfaceTest, AfterAPenStrokeOneFingerPansAndWithTheEraserErases) {
    penStroke(line({60, 100}, {240, 100}, 6), {0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
    ASSERT_EQ(drawnStrokes().size(), 1u);
    // Zoomed in, so that there is room to pan.
    QWheelEvent zoom({150, 200}, view->mapToGlobal(QPointF(150, 200)), {}, {0, 120 * 8}, Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &zoom);
    ASSERT_GT(model->view().scale(), 1.5f);
    const float panX = model->view().panX();
    press(1, {150, 200});
    move(1, {190, 200});
    move(1, {230, 200});
    release(1, {230, 200});
    EXPECT_EQ(drawnStrokes().size(), 1u);
    EXPECT_GT(model->view().panX(), panX);
    // The eraser takes the stroke under the finger instead.
    model->tools().selectTool(DrawingTool::eraser);
    const CanvasGeometry::Box box = view->touches().viewedBox();
    const double y = drawnStrokes()[0].points[2].y * box.height + box.top;
    const double x = drawnStrokes()[0].points[2].x * box.width + box.left;
    press(2, QPointF(x - 20, y));
    move(2, QPointF(x, y));
    move(2, QPointF(x + 20, y));
    release(2, QPointF(x + 20, y));
    EXPECT_TRUE(drawnStrokes().empty());
}

TEST_F(SurfaceTest, LosingFocusOrHidingCancelsTheLiveTouches) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    view->setParent(&window);
    layout->addWidget(view.get());
    layout->addWidget(other);
    window.resize(300, 440);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    press(1, {60, 100});
    move(1, {120, 120});
    ASSERT_TRUE(model->ink().strokeInProgress());
    other->setFocus();
    EXPECT_FALSE(model->ink().strokeInProgress());
    EXPECT_EQ(model->ink().cancelledStrokes(), 1);
    move(1, {160, 140});
    release(1, {160, 140});
    EXPECT_TRUE(drawnStrokes().empty());

    press(2, {60, 100});
    move(2, {120, 120});
    view->hide();
    EXPECT_EQ(model->ink().cancelledStrokes(), 2);
    view->setParent(nullptr);
}

TEST_F(SurfaceTest, BlockedInputReachesNothing) {
    view->setInputBlocked(true);
    press(1, {60, 100});
    move(1, {120, 120});
    release(1, {120, 120});
    penStroke(line({60, 100}, {240, 100}, 4), {0.5, 0.5, 0.5, 0.5});
    EXPECT_TRUE(drawnStrokes().empty());
    // Blocking in the middle of a touch cancels it.
    view->setInputBlocked(false);
    press(2, {60, 100});
    move(2, {120, 120});
    view->setInputBlocked(true);
    EXPECT_EQ(model->ink().cancelledStrokes(), 1);
}

TEST_F(SurfaceTest, AGrowingStrokeRedrawsOnlyAroundItsTail) {
    tablet(QEvent::TabletPress, {60, 100}, 0.5);
    for (int i = 1; i <= 20; ++i) {
        tablet(QEvent::TabletMove, {60.0 + 4 * i, 100}, 0.5);
    }
    const QRect dirty = view->lastInvalidated();
    EXPECT_LT(dirty.width(), 120);
    EXPECT_LT(dirty.height(), 60);
    EXPECT_TRUE(dirty.contains(QPoint(140, 100)));
    tablet(QEvent::TabletRelease, {140, 100}, 0.5);
    EXPECT_EQ(view->lastInvalidated(), view->rect());
}

TEST_F(SurfaceTest, TheEyedropperReportsTheColourUnderTheLiftedTouch) {
    model->starts().startOnPlainPaper(0xFF3366CC);
    std::vector<uint32_t> sampled;
    view->onSample = [&](uint32_t argb) { sampled.push_back(argb); };
    view->setSampling(true);
    press(1, {150, 200});
    ASSERT_TRUE(view->loupe());
    EXPECT_EQ(view->loupe()->argb, 0xFF3366CCu);
    // A second finger changes nothing; outside the paper's image the loupe stays.
    touches({{1, QEventPoint::State::Stationary, {150, 200}}, {2, QEventPoint::State::Pressed, {20, 20}}});
    touches({{1, QEventPoint::State::Stationary, {150, 200}}, {2, QEventPoint::State::Released, {20, 20}}});
    release(1, {150, 200});
    EXPECT_EQ(sampled, (std::vector<uint32_t>{0xFF3366CCu}));
    EXPECT_FALSE(view->loupe());
    // A cancelled sample reports nothing.
    press(3, {150, 200});
    view->hide();
    EXPECT_EQ(sampled.size(), 1u);
    EXPECT_FALSE(view->loupe());
}

TEST_F(SurfaceTest, TheHostHearsWhereThePaperIsAndThatItWasShown) {
    std::vector<QRectF> frames;
    std::vector<int64_t> rendered;
    view->onPaperBoundsChanged = [&](QRectF frame) { frames.push_back(frame); };
    view->handoffID = QUuid::createUuid();
    view->onPaperRendered = [&](std::optional<QUuid> handoff, std::optional<std::string>, int64_t revision,
                                int64_t, QSizeF size, double) {
        EXPECT_EQ(handoff, view->handoffID);
        EXPECT_EQ(size, QSizeF(300, 400));
        rendered.push_back(revision);
    };
    view->resize(300, 401);
    view->resize(300, 400);
    compose();
    compose();
    QCoreApplication::processEvents();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().size(), QSizeF(300, 400));
    // Only the latest draw reports.
    EXPECT_EQ(rendered, (std::vector<int64_t>{model->document().revision()}));
    // A handoff changed between a draw and its report drops the report.
    compose();
    view->handoffID = QUuid::createUuid();
    QCoreApplication::processEvents();
    EXPECT_EQ(rendered.size(), 1u);
}

} // namespace
} // namespace orvi::testing
