#include "Orvi/Groups/DrawPictureView.h"
#include "Orvi/Groups/PicturePainting.h"
#include "OrviCore/Colour/ColourPalette.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace orvi::testing {
namespace {

constexpr uint32_t ink = 0xFFE53935;

QImage decoded(const QByteArray& png) {
    QImage image;
    EXPECT_TRUE(image.loadFromData(png, "PNG"));
    return image;
}

QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST(PicturePainting, ADotIsInkWithinItsRadiusAndWhiteBeyond) {
    const std::vector<PictureStroke> strokes{{ink, 0.03, {{0.5, 0.5}}}};
    const QImage image = decoded(PicturePainting::renderPicturePNG(strokes, 768));
    ASSERT_EQ(image.size(), QSize(768, 768));
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(at(image, 384, 384), ink & 0xFFFFFF);
    // 23.04 pixels across: 11.5 from the centre lies just inside, 13 beyond.
    EXPECT_EQ(at(image, 384 + 10, 384), ink & 0xFFFFFF);
    EXPECT_EQ(at(image, 384 + 13, 384), 0xFFFFFFu);
    EXPECT_EQ(at(image, 0, 0), 0xFFFFFFu);
}

TEST(PicturePainting, AnEdgeLineIsHalfCutAndWhiteCoversInk) {
    const std::vector<PictureStroke> strokes{
        {ink, 0.07, {{0, 0.2}, {0, 0.8}}},
        {ink, 0.07, {{0.3, 0.5}, {0.7, 0.5}}},
        {0xFFFFFFFF, 0.03, {{0.3, 0.5}, {0.7, 0.5}}},
    };
    const QImage image = decoded(PicturePainting::renderPicturePNG(strokes, 768));
    // 53.76 pixels wide on the left edge: about 27 pixels of it show.
    EXPECT_EQ(at(image, 0, 384), ink & 0xFFFFFF);
    EXPECT_EQ(at(image, 25, 384), ink & 0xFFFFFF);
    EXPECT_EQ(at(image, 29, 384), 0xFFFFFFu);
    // The white line lies over the ink in the middle, the ink shows beside it.
    EXPECT_EQ(at(image, 384, 384), 0xFFFFFFu);
    EXPECT_EQ(at(image, 384, 384 + 20), ink & 0xFFFFFF);
}

class DrawPictureViewTest : public ::testing::Test {
  protected:
    DrawPictureViewTest() {
        view.resize(390, 844);
        view.show();
        settle();
    }
    QPointF point(double x, double y) const { return {x * view.pad()->width(), y * view.pad()->width()}; }
    void drag(std::initializer_list<QPointF> points) {
        for (const QPointF& each : points) {
            view.extendCurrentStroke(each);
        }
        view.endCurrentStroke();
    }

    std::vector<QByteArray> used;
    int cancels = 0;
    DrawPictureView view{[this](QByteArray png) { used.push_back(std::move(png)); }, [this] { ++cancels; },
                         BuiltInPalettes::all().front().colours()};
};

TEST_F(DrawPictureViewTest, AnEmptyPadOffersNothingToUseUndoOrClear) {
    EXPECT_EQ(view.ink(), 0xFF1B1B1Fu);
    EXPECT_EQ(view.width(), 0.03);
    for (const char* id : {"picture.use", "picture.undo", "picture.clear"}) {
        EXPECT_FALSE(shown<QAbstractButton>(view, id)->isEnabled()) << id;
    }
    press(view, "picture.cancel");
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(used.empty());
}

TEST_F(DrawPictureViewTest, TheMouseDrawsStrokesPinnedToTheSquare) {
    auto* pad = view.pad();
    QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(pad, QPoint(pad->width() + 50, 20));
    EXPECT_TRUE(view.current());
    QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(pad->width() + 50, 20));
    ASSERT_EQ(view.strokes().size(), 1u);
    const auto& points = view.strokes()[0].points;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].x, 1.0);
    EXPECT_FALSE(view.current());
    EXPECT_TRUE(shown<QAbstractButton>(view, "picture.use")->isEnabled());
}

TEST_F(DrawPictureViewTest, ChoicesApplyToLaterStrokesAndUndoAndClearEmptyThePad) {
    drag({point(0.1, 0.1)});
    view.chooseInk(0xFF43A047);
    view.chooseWidth(DrawPictureView::widths[2]);
    drag({point(0.2, 0.2), point(0.3, 0.3)});
    ASSERT_EQ(view.strokes().size(), 2u);
    EXPECT_EQ(view.strokes()[0].argb, 0xFF1B1B1Fu);
    EXPECT_EQ(view.strokes()[1].argb, 0xFF43A047u);
    EXPECT_EQ(view.strokes()[1].width, 0.07);
    view.undoLastStroke();
    EXPECT_EQ(view.strokes().size(), 1u);
    view.clearStrokes();
    EXPECT_TRUE(view.strokes().empty());
    EXPECT_FALSE(shown<QAbstractButton>(view, "picture.undo")->isEnabled());
}

TEST_F(DrawPictureViewTest, TheUsedPictureHoldsFinishedStrokesOnlyAndMatchesThePad) {
    view.pad()->setFixedSize(768, 768);
    settle();
    drag({point(0.02, 0.5), point(0.5, 0.52), point(0.9, 0.2)});
    drag({point(0.5, 0.9)});
    view.extendCurrentStroke(point(0.8, 0.8)); // in progress: never part of the picture
    press(view, "picture.use");
    ASSERT_EQ(used.size(), 1u);
    const QImage png = decoded(used[0]).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(at(png, 614, 614), 0xFFFFFFu);
    view.endCurrentStroke();
    view.undoLastStroke();
    const QImage pad = view.pad()->contents();
    ASSERT_EQ(pad.size(), png.size());
    // Outside the rounded corners the pad shows what the picture holds.
    int differing = 0;
    for (int y = 24; y < 744; y += 3) {
        for (int x = 24; x < 744; x += 3) {
            const QRgb a = pad.pixel(x, y);
            const QRgb b = png.pixel(x, y);
            differing += std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8;
        }
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace orvi::testing
