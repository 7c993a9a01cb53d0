#include "Orvi/Tools/PaletteRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

std::vector<ColourPalette> palettes(int count) {
    const auto& all = BuiltInPalettes::all();
    return {all.begin(), all.begin() + count};
}

} // namespace

TEST(PaletteRow, AtRestTheSettledPaletteFillsTheTenSlotsAndItsNeighboursStayOut) {
    const auto active = palettes(3);
    const auto slots = PaletteRow::slots(390, false);
    ASSERT_EQ(slots.size(), 11u);
    EXPECT_FLOAT_EQ(slots[1] - slots[0], 33.4f);
    const auto items = PaletteRow::items(active, 4, 390, false);
    ASSERT_EQ(items.size(), 10u);
    for (size_t slot = 0; slot < items.size(); ++slot) {
        EXPECT_EQ(items[slot].key, "4." + std::to_string(slot));
        EXPECT_FLOAT_EQ(items[slot].x, slots[slot]);
        EXPECT_EQ(items[slot].fade, 1);
        EXPECT_TRUE(items[slot].current);
        // Position 4 of three palettes is the second one.
        EXPECT_EQ(items[slot].colour, active[1].slots[slot]);
    }
    // The box row keeps its first position for the no-box swatch.
    const auto box = PaletteRow::positions(390, true);
    EXPECT_EQ(box.size(), 12u);
    EXPECT_FLOAT_EQ(PaletteRow::slots(390, true)[0], box[1]);
}

TEST(PaletteRow, HalfWayTheRowShowsTwoHalvesAndFadesSwatchesPastTheEnds) {
    const auto active = palettes(2);
    const auto halfWay = PaletteRow::items(active, -0.5f, 390, false);
    ASSERT_EQ(halfWay.size(), 10u);
    EXPECT_EQ(halfWay.front().key, "-1.5");
    EXPECT_EQ(halfWay.back().key, "0.4");
    // floor(-0.5 + 0.5) = 0: the right-hand palette is the one the row settles on.
    EXPECT_FALSE(halfWay.front().current);
    EXPECT_TRUE(halfWay.back().current);

    const auto turning = PaletteRow::items(active, 0.45f, 390, false);
    const auto leaving = std::ranges::find(turning, std::string("0.4"), &PaletteItem::key);
    ASSERT_NE(leaving, turning.end());
    EXPECT_NEAR(leaving->fade, 1 - 0.5 / 0.9, 1e-5);
    EXPECT_EQ(std::ranges::count_if(turning, [](const PaletteItem& item) { return item.fade < 1; }), 2);
}

TEST(PaletteRow, NoPalettesOrANarrowFanShowNothingThatDivides) {
    EXPECT_TRUE(PaletteRow::items({}, 0, 390, false).empty());
    for (float width : {56.0f, 40.0f}) {
        for (const PaletteItem& item : PaletteRow::items(palettes(2), 0.3f, width, false)) {
            EXPECT_TRUE(std::isfinite(item.x));
            EXPECT_EQ(item.fade, 1);
        }
    }
}

TEST(PaletteRow, TheRainbowShowsACurrentColourTheSettledPaletteLacks) {
    const auto orvi = BuiltInPalettes::all()[0];
    EXPECT_EQ(PaletteRow::rainbowColour(std::nullopt, orvi), std::nullopt);
    EXPECT_EQ(PaletteRow::rainbowColour(0xFFE53935, orvi), std::nullopt);
    EXPECT_EQ(PaletteRow::rainbowColour(0x80E53935, orvi), 0x80E53935u);
    EXPECT_EQ(PaletteRow::rainbowColour(0xFF3A7F0C, std::nullopt), 0xFF3A7F0Cu);
}

} // namespace orvi
