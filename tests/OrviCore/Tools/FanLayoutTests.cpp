#include "OrviCore/Tools/ArcGeometry.h"
#include "OrviCore/Tools/FanLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvi;
using Slots = std::vector<FanLayout::ToolSlot>;

TEST(FanRow, Traits) {
    int choosers = 0;
    for (const FanRow row : fanRow::allCases) {
        if (!fanRow::isPalette(row) && !fanRow::isSlider(row)) {
            ++choosers;
            EXPECT_EQ(fanRow::half(row), 35);
            EXPECT_EQ(fanRow::topMargin(row), 44);
        }
        EXPECT_FALSE(fanRow::isPalette(row) && fanRow::isSlider(row));
    }
    EXPECT_EQ(choosers, 4);
    EXPECT_EQ(fanRow::half(FanRow::boxColour), 29);
    EXPECT_EQ(fanRow::half(FanRow::ink), 35);
    EXPECT_EQ(fanRow::half(FanRow::cornerRadius), 27);
    EXPECT_TRUE(fanRow::isSlider(FanRow::boxOpacity));
    EXPECT_TRUE(fanRow::isPalette(FanRow::borderColour));
}

TEST(FanRow, RowsOfEachWheelItem) {
    using Rows = std::vector<FanRow>;
    const Rows pen{FanRow::ink, FanRow::size, FanRow::opacity};
    const BrushPreset preset{"soft", 1, "Soft", *BrushRecipe::make("soft", 1, "PENCIL", 1, {})};
    const std::pair<WheelItem, Rows> cases[] = {
        {WheelItem::Brush{DrawingTool::pen}, pen},
        {WheelItem::Brush{DrawingTool::glitter}, pen},
        {WheelItem::Brush{DrawingTool::fill}, {FanRow::ink, FanRow::opacity}},
        {WheelItem::Brush{DrawingTool::eraser}, {FanRow::size}},
        {WheelItem::Preset{preset}, pen},
        {WheelItem::Write{}, {FanRow::fonts, FanRow::boxColour, FanRow::textColour, FanRow::boxOpacity}},
        {WheelItem::Image{},
         {FanRow::frameStyle, FanRow::borderColour, FanRow::borderWidth, FanRow::cornerRadius}},
        {WheelItem::Sticker{}, {FanRow::borderColour, FanRow::borderWidth}},
        {WheelItem::Shape{},
         {FanRow::shapeKind, FanRow::cornerRadius, FanRow::ink, FanRow::size, FanRow::opacity}},
    };
    for (const auto& [item, rows] : cases) {
        EXPECT_EQ(fanRow::rows(item), rows) << item.preferenceID();
    }
}

TEST(FanLayout, RowsStackUpward) {
    const std::vector<FanRow> pen{FanRow::ink, FanRow::size, FanRow::opacity};
    EXPECT_EQ(FanLayout::apexes(pen),
              (std::map<FanRow, float>{{FanRow::ink, 242}, {FanRow::size, 180}, {FanRow::opacity, 126}}));
    EXPECT_EQ(FanLayout::height(pen), 272);

    const std::vector<FanRow> write{FanRow::fonts, FanRow::boxColour, FanRow::textColour, FanRow::boxOpacity};
    EXPECT_EQ(FanLayout::apexes(write), (std::map<FanRow, float>{{FanRow::fonts, 304},
                                                                 {FanRow::boxColour, 240},
                                                                 {FanRow::textColour, 182},
                                                                 {FanRow::boxOpacity, 126}}));
    EXPECT_EQ(FanLayout::height(write), 348);

    EXPECT_TRUE(FanLayout::apexes({}).empty());
    EXPECT_EQ(FanLayout::height({}), 126);
    const FanRow fonts[] = {FanRow::fonts};
    const FanRow size[] = {FanRow::size};
    EXPECT_EQ(FanLayout::apexes(fonts).at(FanRow::fonts), 126);
    EXPECT_EQ(FanLayout::height(fonts), 170);
    EXPECT_EQ(FanLayout::height(size), 156);
}

TEST(FanLayout, ToolWindow) {
    EXPECT_EQ(FanLayout::toolWindow(20, 3.0f, 5), (Slots{{1, -2}, {2, -1}, {3, 0}, {4, 1}, {5, 2}}));
    EXPECT_EQ(FanLayout::toolWindow(20, 3.25f, 5),
              (Slots{{1, -2.25f}, {2, -1.25f}, {3, -0.25f}, {4, 0.75f}, {5, 1.75f}}));
    EXPECT_EQ(FanLayout::toolWindow(20, 3.5f, 5),
              (Slots{{1, -2.5f}, {2, -1.5f}, {3, -0.5f}, {4, 0.5f}, {5, 1.5f}, {6, 2.5f}}));
    EXPECT_EQ(FanLayout::toolWindow(18, 0, 5), (Slots{{16, -2}, {17, -1}, {0, 0}, {1, 1}, {2, 2}}));
    const auto wrapped = FanLayout::toolWindow(4, 0, 9);
    ASSERT_EQ(wrapped.size(), 9u);
    EXPECT_EQ(wrapped.front(), (FanLayout::ToolSlot{0, -4}));
    EXPECT_EQ(wrapped.back(), (FanLayout::ToolSlot{0, 4}));
    EXPECT_TRUE(FanLayout::toolWindow(0, 0, 5).empty());
    EXPECT_TRUE(FanLayout::toolWindow(-3, 0, 5).empty());
    EXPECT_TRUE(FanLayout::toolWindow(5, NAN, 5).empty());
    EXPECT_TRUE(FanLayout::toolWindow(5, INFINITY, 5).empty());
    EXPECT_TRUE(FanLayout::toolWindow(5, 1e30f, 5).empty());
    EXPECT_TRUE(FanLayout::toolWindow(5, 0, -1).empty());
}

TEST(FanLayout, SettledAndNearestTurn) {
    EXPECT_EQ(FanLayout::settled(18, 17.6f), 0);
    EXPECT_EQ(FanLayout::settled(18, -0.4f), 0);
    EXPECT_EQ(FanLayout::settled(18, -0.6f), 17);
    EXPECT_EQ(FanLayout::settled(18, 2.5f), 3);
    EXPECT_EQ(FanLayout::settled(0, 2.5f), 0);
    EXPECT_EQ(FanLayout::settled(18, NAN), 0);

    EXPECT_EQ(FanLayout::nearestTurn(17.2f, 1, 18), 19);
    EXPECT_EQ(FanLayout::nearestTurn(0, 17, 18), -1);
    EXPECT_EQ(FanLayout::nearestTurn(0, 2, 4), 2);
    EXPECT_EQ(FanLayout::nearestTurn(2, 0, 4), 0);
    EXPECT_EQ(FanLayout::nearestTurn(36.4f, 5, 18), 41);
    EXPECT_EQ(FanLayout::nearestTurn(1.5f, 0, 0), 1.5f);
    EXPECT_TRUE(std::isnan(FanLayout::nearestTurn(NAN, 0, 4)));
}

TEST(ArcGeometry, CircleThenSlope) {
    const ArcGeometry arc(300);
    EXPECT_EQ(arc.radius, 261);
    EXPECT_EQ(arc.y(10, 150), 10);
    const float drop = 261 - std::sqrt(261.0f * 261.0f - 150.0f * 150.0f);
    EXPECT_NEAR(drop, 47.41f, 0.01f);
    EXPECT_EQ(arc.y(10, 0), 10 + drop);
    EXPECT_EQ(arc.y(10, 300), 10 + drop);
    const ArcGeometry tight(300, 100);
    EXPECT_EQ(tight.y(10, 0), 160);
    EXPECT_EQ(tight.y(10, 50), 110);
}

TEST(ArcGeometry, SpreadAndMapping) {
    const ArcGeometry arc(200);
    EXPECT_EQ(arc.spread(1, 10, 20), std::vector<float>{15});
    EXPECT_EQ(arc.spread(2, 10, 20), (std::vector<float>{10, 20}));
    EXPECT_EQ(arc.spread(3, 10, 20), (std::vector<float>{10, 15, 20}));
    EXPECT_TRUE(arc.spread(0, 10, 20).empty());

    EXPECT_EQ(arc.x(5, 0, 10, 100, 200), 150);
    EXPECT_EQ(arc.x(-1, 0, 10, 100, 200), 100);
    EXPECT_EQ(arc.x(11, 0, 10, 100, 200), 200);
    EXPECT_EQ(arc.x(5, 3, 3, 100, 200), 100);
    EXPECT_EQ(arc.value(150, 0, 10, 100, 200), 5);
    EXPECT_EQ(arc.value(50, 0, 10, 100, 200), 0);
    EXPECT_EQ(arc.value(250, 0, 10, 100, 200), 10);
    EXPECT_EQ(arc.value(150, 0, 10, 100, 100), 0);
}
