#include "Orvi/Home/HomeGrid.h"
#include "Orvi/Home/HomePager.h"
#include "Orvi/Home/HomeResize.h"
#include "OrviPlatform/UI/FocusOrder.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/Home/PicturePages.h"

#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace orvi {
namespace {

void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

TEST(HomeGrid, FramesCentreTheBlockOnTheTighterBound) {
    const HomeGrid tall{QSizeF(390, 700)};
    EXPECT_DOUBLE_EQ(tall.cellWidth(), 170);
    EXPECT_NEAR(tall.cellHeight(), 226.667, 0.001);
    EXPECT_DOUBLE_EQ(tall.origin().x(), 20);
    EXPECT_NEAR(tall.origin().y(), 0, 1e-9);
    expectRect(tall.frame(1, 2, TileSize::oneByOne), {200, 473.33, 170, 226.67});
    expectRect(tall.frame(0, 1, TileSize::twoByTwo), {20, 236.67, 350, 463.33});
    expectRect(tall.frame(0, 0, TileSize::fullPage), {20, 0, 350, 700});

    const HomeGrid taller{QSizeF(390, 900)};
    EXPECT_DOUBLE_EQ(taller.cellWidth(), 190);
    EXPECT_NEAR(taller.cellHeight(), 253.333, 0.001);
    EXPECT_NEAR(taller.origin().x(), 0, 1e-9);
    EXPECT_NEAR(taller.origin().y(), 60, 1e-9);
}

TEST(HomeGrid, DropCellsAreTheNearestStartCellsWhereTheTileFits) {
    const HomeGrid grid{QSizeF(390, 700)};
    struct Case {
        QPointF point;
        TileSize size;
        HomeGrid::Cell cell;
    };
    const std::vector<Case> cases = {
        {{180, 240}, TileSize::oneByOne, {1, 1}}, {{420, 900}, TileSize::oneByOne, {1, 2}},
        {{-30, -50}, TileSize::oneByOne, {0, 0}}, {{110, 0}, TileSize::oneByOne, {1, 0}},
        {{380, 690}, TileSize::twoByTwo, {0, 1}}, {{200, 10}, TileSize::twoByTwo, {0, 0}},
        {{300, 600}, TileSize::fullPage, {0, 0}}, {{300, 600}, TileSize::oneByFour, {1, -1}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(grid.cell(each.point, each.size), each.cell) << each.point.x() << "," << each.point.y();
    }
}

TEST(HomeGrid, AFullPageTileIsDrawnInTheCellShapeAndOthersAtTheirCells) {
    const HomeGrid grid{QSizeF(390, 700)};
    expectRect(grid.tileFrame(0, 0, TileSize::fullPage), {20, 116.67, 350, 466.67});
    expectRect(grid.tileFrame(0, 1, TileSize::twoByTwo), grid.frame(0, 1, TileSize::twoByTwo));
    expectRect(grid.tileFrame(1, 2, TileSize::oneByOne), grid.frame(1, 2, TileSize::oneByOne));
}

TEST(HomeResize, ACornerDragSnapsToTheNearestLineAndKeepsTheOppositeEdges) {
    const HomeGrid grid{QSizeF(390, 700)};
    const double across = 180;
    const double down = 236.67;
    struct Case {
        TilePlacement origin;
        int handle;
        QPointF translation;
        GridSpan span;
    };
    const TilePlacement topLeft{"t", 0, 0, 0, TileSize::oneByOne};
    const TilePlacement bottomRight{"t", 0, 1, 2, TileSize::oneByOne};
    const TilePlacement page{"t", 0, 0, 0, TileSize::fullPage};
    const std::vector<Case> cases = {
        {topLeft, 3, {across, down}, {0, 0, TileSize::twoByTwo}},
        {topLeft, 3, {across, 2 * down}, {0, 0, TileSize::fullPage}},
        {topLeft, 3, {20, 30}, {0, 0, TileSize::oneByOne}},
        {topLeft, 3, {0, 2 * down}, {0, 0, TileSize::twoByTwo}}, // three rows but one column
        {bottomRight, 0, {-across, -down}, {0, 1, TileSize::twoByTwo}},
        {bottomRight, 0, {-across, -2 * down}, {0, 0, TileSize::fullPage}},
        {bottomRight, 1, {0, -down}, {0, 1, TileSize::twoByTwo}}, // kept on the page
        {page, 3, {0, -down}, {0, 0, TileSize::twoByTwo}},
        {page, 0, {across, 2 * down}, {1, 2, TileSize::oneByOne}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(homeResize::dragged(grid, each.origin, each.handle, each.translation), each.span)
            << "handle " << each.handle << " by " << each.translation.x() << "," << each.translation.y();
    }
}

TEST(HomeResize, StepsGoThroughTheOfferedSizesAndStopAtTheEnds) {
    struct Case {
        TilePlacement placement;
        bool up;
        std::optional<GridSpan> span;
    };
    const std::vector<Case> cases = {
        {{"t", 0, 1, 2, TileSize::oneByOne}, true, GridSpan{0, 1, TileSize::twoByTwo}},
        {{"t", 0, 0, 1, TileSize::twoByTwo}, true, GridSpan{0, 0, TileSize::fullPage}},
        {{"t", 0, 0, 1, TileSize::twoByTwo}, false, GridSpan{0, 1, TileSize::oneByOne}},
        {{"t", 0, 0, 0, TileSize::fullPage}, true, std::nullopt},
        {{"t", 0, 1, 1, TileSize::oneByOne}, false, std::nullopt},
        {{"t", 0, 0, 1, TileSize::twoByOne}, true, std::nullopt},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(homeResize::stepped(each.placement, each.up), each.span)
            << tileSize::label(each.placement.size) << (each.up ? " up" : " down");
    }
}

TEST(HomePager, ThePagesReachTheLastPlacementAndOneMoreWhileCarrying) {
    const auto on = [](std::vector<int64_t> pages) {
        std::vector<TilePlacement> placements;
        for (const auto page : pages) {
            placements.push_back({"t" + std::to_string(placements.size()), page, 0, 0, TileSize::oneByOne});
        }
        return placements;
    };
    EXPECT_EQ(HomePager::pageCount(on({0, 2}), false), 3);
    EXPECT_EQ(HomePager::pageCount(on({0, 2}), true), 4);
    EXPECT_EQ(HomePager::pageCount(on({0, 0}), false), 1);
    EXPECT_EQ(HomePager::pageCount(on({0, 0}), true), 2);
    EXPECT_EQ(HomePager::pageCount({}, false), 1);
}

TEST(HomePager, TheWheelTheKeysAndTheDotsTurnOnePageAsADragDoes) {
    UIEnvironment::shared().setReduceMotion(true); // each turn lands at once
    testing::PicturePages home{3, 1, QSize(24, 18), QSize(390, 780)};
    HomePager& pager = *home.pager;
    // A wheel turned over what the pages show reaches the pager beneath, as Qt passes on what they leave.
    const auto wheel = [&](int notches) {
        QWidget* turned = &pager;
        const QPointF at = turned->rect().center();
        QWheelEvent event(at, turned->mapToGlobal(at), {}, QPoint(0, -120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(turned, &event);
    };
    const auto key = [&](Qt::Key key) { QTest::keyClick(&pager, key); };
    // The dots sit in the pager's bottom row, centred, 6 points apart and 8 between.
    const auto dot = [&](int page) {
        const double left = (pager.width() - (8 + 2 * 6 + 2 * 8)) / 2.0;
        const double x = left + page * 14 + (page > pager.page() ? 5 : 3);
        QTest::mouseClick(&pager, Qt::LeftButton, {}, QPoint(static_cast<int>(x), pager.height() - 9));
    };
    struct Step {
        std::string what;
        std::function<void()> turn;
        int page;
    };
    for (const Step& step : std::vector<Step>{{"wheel down", [&] { wheel(1); }, 1},
                                              {"wheel up", [&] { wheel(-1); }, 0},
                                              {"Right", [&] { key(Qt::Key_Right); }, 1},
                                              {"Page Down", [&] { key(Qt::Key_PageDown); }, 2},
                                              {"Page Down at the end", [&] { key(Qt::Key_PageDown); }, 2},
                                              {"Page Up", [&] { key(Qt::Key_PageUp); }, 1},
                                              {"Left", [&] { key(Qt::Key_Left); }, 0},
                                              {"the last dot", [&] { dot(2); }, 2},
                                              {"the first dot", [&] { dot(0); }, 0}}) {
        step.turn();
        EXPECT_EQ(pager.page(), step.page) << step.what;
    }

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Tab reaches the tiles of the page shown, row by row, and none of the pages beside it.
    std::vector<QWidget*> shown;
    for (const int tile : {0, 1, 2, 3, 4, 5}) {
        shown.push_back(home.view("c" + std::to_string(tile)));
    }
    for (QWidget* stop : desktop::tabStops(&home.window)) {
        qWarning() << stop->objectName() << stop->mapTo(&home.window, QPoint()) << stop->visibleRegion()
                   << stop->isVisible();
    }
    EXPECT_EQ(desktop::tabStops(&home.window), shown);
    UIEnvironment::shared().reset();
}

} // namespace
} // namespace orvi
