#include "Orvi/Home/HomeGrid.h"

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

} // namespace
} // namespace orvi
