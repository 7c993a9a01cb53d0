#include "Orvi/Tools/FanGestures.h"

#include <gtest/gtest.h>

namespace orvi {

namespace {

using namespace std::chrono_literals;

const std::vector<FanRow> penRows{FanRow::ink, FanRow::size, FanRow::opacity};

FanGestures::Context context(const std::vector<FanRow>& rows, float width = 390) {
    return {.width = width,
            .layout = RowLayout::resting(rows),
            .wheelCount = 18,
            .wheelIndex = 2,
            .paletteCount = 3,
            .turnedPalette = 0,
            .fontIndex = 0,
            .sliderEnabled = [](FanRow) { return true; }};
}

// What a drag asked of the model.
struct Calls {
    std::vector<std::pair<FanRow, float>> sliders;
    std::vector<int64_t> fonts;
    std::vector<int64_t> items;
    std::vector<int64_t> palettes;
    FanGestures::Actions actions() {
        return {.setSlider = [this](FanRow row, float value) { sliders.emplace_back(row, value); },
                .chooseFont = [this](int64_t font) { fonts.push_back(font); },
                .selectWheelItem = [this](int64_t item) { items.push_back(item); },
                .turnPalette = [this](int64_t palette) { palettes.push_back(palette); }};
    }
};

struct LandingCase {
    const char* what;
    float y;
    FanDrag::Case drag;
};

} // namespace

TEST(FanGestures, ADragIsClassifiedByTheRowItLandsOn) {
    // A pen's fan, 272 pt high: the ink line at 30, size at 92, opacity at 146, the wheel at 224.
    const auto fan = context(penRows);
    FanGestures gestures(penRows, 2, 1, 0);
    gestures.wheel = 7;
    gestures.paletteTurn = 4;
    const std::vector<LandingCase> table{
        {"on the ink row", 30 + 23, FanDrag::Palette{4}},
        {"24 pt from the size line", 92 + 24, FanDrag::Slider{FanRow::size}},
        {"25 pt from the size line, nearer it than opacity", 92 + 25, FanDrag::Ignored{}},
        {"on the opacity line", 146, FanDrag::Slider{FanRow::opacity}},
        {"39 pt above the wheel", 224 - 39.5f, FanDrag::Wheel{7}},
        {"40 pt below the wheel", 224 + 40, FanDrag::Ignored{}},
        {"above the top row", 2, FanDrag::Ignored{}},
    };
    for (const LandingCase& landing : table) {
        SCOPED_TRACE(landing.what);
        EXPECT_EQ(gestures.classify(fan, 195, landing.y), FanDrag{landing.drag});
    }

    // Only one palette, a disabled slider, an empty wheel: nothing to do.
    auto onePalette = fan;
    onePalette.paletteCount = 1;
    EXPECT_EQ(gestures.classify(onePalette, 195, 30), FanDrag{FanDrag::Ignored{}});
    auto disabled = fan;
    disabled.sliderEnabled = [](FanRow row) { return row != FanRow::size; };
    EXPECT_EQ(gestures.classify(disabled, 195, 92), FanDrag{FanDrag::Ignored{}});
    auto empty = fan;
    empty.wheelCount = 0;
    EXPECT_EQ(gestures.classify(empty, 195, 224), FanDrag{FanDrag::Ignored{}});
}

TEST(FanGestures, TheFontsRowWinsOverANearbyPaletteAndFadingRowsTakeNoPart) {
    auto fan = context({FanRow::fonts, FanRow::ink});
    fan.layout.apex = {{FanRow::fonts, 300}, {FanRow::ink, 280}};
    fan.layout.height = 340;
    FanGestures gestures({FanRow::fonts}, 0, 0, 3);
    // 20 pt from the fonts line and 0 from the ink line.
    EXPECT_EQ(gestures.classify(fan, 195, 60), FanDrag{FanDrag::Fonts{3}});
    fan.layout.alpha[FanRow::fonts] = 0.5f;
    EXPECT_EQ(gestures.classify(fan, 195, 60), FanDrag{FanDrag::Palette{0}});
}

TEST(FanGestures, TheWheelTurnsPastTenPointsAndLandsOnTheItemWithoutClosing) {
    const auto fan = context(penRows);
    Calls calls;
    FanGestures gestures(penRows, 2, 0, 0);
    gestures.change(fan, 195, 224, 186, -9, calls.actions());
    EXPECT_EQ(gestures.wheel, 2);
    EXPECT_EQ(gestures.drag, (FanDrag{FanDrag::Wheel{2, false}}));
    gestures.change(fan, 195, 224, 184, -11, calls.actions());
    EXPECT_FLOAT_EQ(gestures.wheel, 2 + 11.0f / 64);
    // Once turning it follows the finger wherever it goes.
    gestures.change(fan, 195, 224, 131, -64, calls.actions());
    EXPECT_EQ(gestures.wheel, 3);
    gestures.end(fan, -64, calls.actions());
    EXPECT_EQ(calls.items, std::vector<int64_t>{3});
    EXPECT_EQ(gestures.wheel, 3);
    EXPECT_FALSE(gestures.drag);

    // A touch that never turned selects nothing.
    gestures.change(fan, 195, 224, 195, 4, calls.actions());
    gestures.end(fan, 4, calls.actions());
    EXPECT_EQ(calls.items.size(), 1u);
}

TEST(FanGestures, APaletteFlickLandsOnTheNextPaletteAndASlowReleaseOnTheNearest) {
    auto fan = context(penRows);
    fan.turnedPalette = 1;
    struct Release {
        float dx;
        float landing;
    };
    for (const Release& release : {Release{-60, 3}, Release{-20, 2}, Release{60, 2}, Release{0, 2}}) {
        SCOPED_TRACE(release.dx);
        Calls calls;
        FanGestures gestures(penRows, 2, 0, 0);
        gestures.drag = FanDrag{FanDrag::Palette{1, true}};
        gestures.paletteTurn = 2.2f;
        gestures.end(fan, release.dx, calls.actions());
        EXPECT_EQ(gestures.paletteTurn, release.landing);
        EXPECT_EQ(calls.palettes, std::vector<int64_t>{int64_t(release.landing) % 3});
    }
    // One palette of ten per ten slot widths of (390 - 56) / 10.
    Calls calls;
    FanGestures gestures(penRows, 2, 1, 0);
    gestures.change(fan, 195, 30, 195 - 33.4f, -33.4f, calls.actions());
    EXPECT_FLOAT_EQ(gestures.paletteTurn, 1.1f);
    gestures.end(fan, -33.4f, calls.actions());
    EXPECT_EQ(gestures.paletteTurn, 1);
    EXPECT_TRUE(calls.palettes.empty());
}

TEST(FanGestures, TheFontsRowChangesTheFontAsEachPassesTheMiddleAndOnRelease) {
    const std::vector<FanRow> rows{FanRow::fonts, FanRow::boxColour, FanRow::textColour, FanRow::boxOpacity};
    auto fan = context(rows);
    Calls calls;
    FanGestures gestures(rows, 0, 0, 0);
    // The fonts line at 44; fonts are (390 - 48) / 8 = 42.75 pt apart.
    gestures.change(fan, 195, 44, 180, -15, calls.actions());
    EXPECT_TRUE(calls.fonts.empty());
    gestures.change(fan, 195, 44, 170, -25, calls.actions());
    EXPECT_EQ(calls.fonts, std::vector<int64_t>{1});
    fan.fontIndex = 1;
    gestures.change(fan, 195, 44, 110, -85.5f, calls.actions());
    EXPECT_EQ(calls.fonts, (std::vector<int64_t>{1, 2}));
    // The model's font change does not fight the finger.
    EXPECT_FALSE(gestures.fontChanged(2));
    gestures.end(fan, -85.5f, calls.actions());
    EXPECT_EQ(gestures.fontWheel, 2);
    EXPECT_EQ(calls.fonts, (std::vector<int64_t>{1, 2, 2}));
    // Turning backwards past the first font wraps to the last, the short way round.
    EXPECT_TRUE(gestures.fontChanged(14));
    EXPECT_EQ(gestures.fontWheel, -1);
}

TEST(FanGestures, AFanTooNarrowToTurnTurnsNothing) {
    for (float width : {56.0f, 48.0f, 30.0f}) {
        SCOPED_TRACE(width);
        auto fan = context({FanRow::fonts, FanRow::ink}, width);
        Calls calls;
        FanGestures gestures({FanRow::fonts, FanRow::ink}, 0, 0, 0);
        gestures.drag = FanDrag{FanDrag::Palette{0}};
        gestures.change(fan, 0, 0, 0, -30, calls.actions());
        gestures.end(fan, -30, calls.actions());
        EXPECT_EQ(gestures.paletteTurn, 0);
        gestures.drag = FanDrag{FanDrag::Fonts{0}};
        gestures.change(fan, 0, 0, 0, -30, calls.actions());
        gestures.end(fan, -30, calls.actions());
        EXPECT_TRUE(std::isfinite(gestures.fontWheel));
        EXPECT_EQ(gestures.fontWheel, 0);
        EXPECT_TRUE(calls.fonts.empty() && calls.palettes.empty());
    }
}

TEST(FanGestures, SlidersFollowTheFingerAcrossTheirTrackAboveTheirFloor) {
    EXPECT_EQ(FanGestures::sliderValue(FanRow::size, 10, 390), 0);
    EXPECT_EQ(FanGestures::sliderValue(FanRow::size, 195, 390), 0.5f);
    EXPECT_EQ(FanGestures::sliderValue(FanRow::size, 380, 390), 1);
    EXPECT_FLOAT_EQ(FanGestures::sliderValue(FanRow::opacity, 10, 390), 0.03f);
    EXPECT_FLOAT_EQ(FanGestures::sliderValue(FanRow::boxOpacity, 195, 390), 0.515f);
    EXPECT_FLOAT_EQ(FanGestures::sliderValue(FanRow::opacity, 60, 80), 0.03f);

    // Once a slider, always that slider: the finger's height no longer matters.
    const auto fan = context(penRows);
    Calls calls;
    FanGestures gestures(penRows, 2, 0, 0);
    gestures.change(fan, 100, 92, 100, 0, calls.actions());
    gestures.change(fan, 100, 92, 195, 95, calls.actions());
    EXPECT_EQ(calls.sliders,
              (std::vector<std::pair<FanRow, float>>{{FanRow::size, 60.0f / 310}, {FanRow::size, 0.5f}}));
}

TEST(FanGestures, ADisabledSliderIgnoresTheWholeDragEvenOverTheWheel) {
    auto fan = context(penRows);
    fan.sliderEnabled = [](FanRow) { return false; };
    Calls calls;
    FanGestures gestures(penRows, 2, 0, 0);
    gestures.change(fan, 195, 92, 195, 0, calls.actions());
    gestures.change(fan, 195, 92, 100, -95, calls.actions());
    gestures.end(fan, -95, calls.actions());
    EXPECT_EQ(gestures.wheel, 2);
    EXPECT_TRUE(calls.sliders.empty() && calls.items.empty());
}

TEST(FanGestures, AShortWheelShowsEachItemOnceAtItsNearestSlot) {
    EXPECT_TRUE(FanGestures::wheelSlots(0, 0).empty());
    EXPECT_EQ(FanGestures::wheelSlots(1, 0), (std::vector<FanLayout::ToolSlot>{{0, 0}}));
    const auto three = FanGestures::wheelSlots(3, 0.25f);
    ASSERT_EQ(three.size(), 3u);
    for (const auto& slot : three) {
        EXPECT_LE(std::abs(slot.slot), 1.5f);
    }
    EXPECT_EQ(FanGestures::wheelSlots(18, 0).size(), 5u);
    EXPECT_EQ(FanGestures::wheelSlots(18, 0.5f).size(), 6u);
}

TEST(FanGestures, AToolChangeMidMoveStartsFromTheBlendShownThen) {
    const auto start = RowMove::Clock::time_point{} + 10s;
    FanGestures gestures(penRows, 2, 0, 0);
    const std::vector<FanRow> eraser{FanRow::size};
    EXPECT_TRUE(gestures.wheelItemChanged(eraser, 1, 18, start));
    EXPECT_EQ(gestures.wheel, 1);
    const auto halfWay = gestures.rowMove.layout(start + 130ms, false);
    const std::vector<FanRow> write{FanRow::fonts, FanRow::boxColour, FanRow::textColour, FanRow::boxOpacity};
    gestures.wheelItemChanged(write, 15, 18, start + 130ms);
    EXPECT_EQ(gestures.rowMove.from, halfWay);
    EXPECT_EQ(gestures.rowMove.started, start + 130ms);
    // The short way round: from 1 back to 15 is 4 items to the left.
    EXPECT_EQ(gestures.wheel, -3);
    // The same rows again start no move.
    EXPECT_FALSE(gestures.wheelItemChanged(write, 15, 18, start + 1s));
    EXPECT_EQ(gestures.rowMove.started, start + 130ms);
}

TEST(RowMove, BlendsArrivingStayingAndLeavingRowsWithASmoothStep) {
    const auto start = RowMove::Clock::time_point{} + 5s;
    const RowMove move{.from = RowLayout::resting(penRows), .target = {FanRow::size}, .started = start};
    EXPECT_EQ(move.layout(start - 1s, false), move.layout(start, false));
    const RowLayout first = move.layout(start, false);
    EXPECT_EQ(first.height, 272);
    EXPECT_EQ(first.apex.at(FanRow::ink), 242);
    EXPECT_EQ(first.alpha.at(FanRow::ink), 1);

    const RowLayout half = move.layout(start + 130ms, false);
    EXPECT_FLOAT_EQ(half.alpha.at(FanRow::ink), 0);
    EXPECT_FLOAT_EQ(half.apex.at(FanRow::ink), 242 - 5.5f);
    EXPECT_FLOAT_EQ(half.apex.at(FanRow::size), 180 + 0.5f * (126 - 180));
    EXPECT_FLOAT_EQ(half.height, 272 + 0.5f * (156 - 272));
    EXPECT_EQ(move.layout(start + 260ms, false), RowLayout::resting({FanRow::size}));
    EXPECT_EQ(move.layout(start, true), RowLayout::resting({FanRow::size}));

    // An arriving row rises 22 pt into place as it fades in.
    const RowMove arriving{.from = RowLayout::resting({FanRow::size}), .target = penRows, .started = start};
    const RowLayout rising = arriving.layout(start + 130ms, false);
    EXPECT_FLOAT_EQ(rising.apex.at(FanRow::ink), 242 - 11);
    EXPECT_FLOAT_EQ(rising.alpha.at(FanRow::ink), 0.5f);
    EXPECT_FALSE(rising.alpha.contains(FanRow::fonts));
}

} // namespace orvi
