#include "tests/Orvi/Home/PicturePages.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orvi::testing {
namespace {

// Two pages of picture tiles, a picture of its own for each, one of them lifted and carried.
class CarryCoverTest : public ::testing::Test {
  protected:
    // The window drawn whole, or the part `area` of it over black.
    QImage render(const QRect& area = {}) {
        QImage image(home.window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        home.window.render(&image, area.topLeft(), area.isNull() ? QRegion() : QRegion(area));
        return image;
    }
    // The window drawn whole as it is, and again with the pages drawing themselves.
    void expectTheSameWithoutTheCover(const std::string& when) {
        QCoreApplication::processEvents();
        QWidget* cover = home.pager->carryCover();
        ASSERT_TRUE(cover->isVisible()) << when;
        const QImage covered = render();
        cover->hide();
        const QImage plain = render();
        cover->show();
        EXPECT_TRUE(covered == plain) << when;
    }

    PicturePages home{2, 2 * PicturePages::tilesPerPage, QSize(240, 180), QSize(390, 780)};
};

TEST_F(CarryCoverTest, ACarryCopiesThePagesFromOnePictureThatFollowsWhatTheyShow) {
    home.settle();
    ASSERT_TRUE(home.picturesShown());
    EXPECT_FALSE(home.pager->carryCover()->isVisible());
    const QRectF lifted = home.lift("c0");
    expectTheSameWithoutTheCover("lifted");

    // Each move draws only the rectangles the tile left and entered, from the picture, over what
    // the window showed before.
    QImage shown = render();
    QWidget* carried = home.pager->carriedView();
    for (int step = 1; step <= 6; ++step) {
        const QRect before = carried->geometry();
        home.pager->moveCarried(lifted.translated(17 * step, 23 * step));
        const QRect area = before.united(carried->geometry());
        QPainter(&shown).drawImage(area.topLeft(), render(area), area);
    }
    home.pager->carryCover()->hide();
    EXPECT_TRUE(shown == render()) << "moved";
    home.pager->carryCover()->show();

    home.pager->setPage(1, false);
    expectTheSameWithoutTheCover("the next page");

    // A tile moving out of the way, caught halfway and at its end.
    std::swap(home.placements[7].column, home.placements[8].column);
    std::swap(home.placements[7].row, home.placements[8].row);
    home.pager->refill();
    QTest::qWait(100);
    expectTheSameWithoutTheCover("a tile moving");
    QTest::qWait(400);
    expectTheSameWithoutTheCover("a tile moved");

    // A picture that arrives during the carry.
    home.tiles[9].picture = home.path(40).toStdString();
    const auto before = home.view("c9")->picture();
    home.pager->refill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return home.view("c9")->picture() != before; }, 10000));
    expectTheSameWithoutTheCover("a new picture");

    home.pager->hideCarried();
    EXPECT_FALSE(home.pager->carryCover()->isVisible());
}

} // namespace
} // namespace orvi::testing
