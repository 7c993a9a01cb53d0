#include "OrviCore/Fill/FloodFill.h"
#include "tests/OrviCore/Fill/FillColours.h"

#include <gtest/gtest.h>

using namespace orvi;
using fillColours::black;
using fillColours::red;
using fillColours::white;

namespace {

// A white row that blends into black over `blends` steps toward the right.
std::vector<uint32_t> rowFadingToBlack(const std::vector<uint8_t>& greys) {
    std::vector<uint32_t> row(4, white);
    for (const uint8_t grey : greys) {
        row.push_back(0xFF000000u | grey * 0x010101u);
    }
    row.push_back(black);
    return row;
}

} // namespace

TEST(FloodFillVisible, OnePixelRasterIsItsOwnRegion) {
    const std::vector<uint32_t> pixel{white};
    EXPECT_EQ(FloodFill::visibleRegion(pixel, 1, 1, 0, 0, red, 16, 2, neverCancelled), FloodFill::Mask{1});
    EXPECT_FALSE(FloodFill::visibleRegion(pixel, 1, 1, 0, 0, 0xFFF0F0F0, 16, 2, neverCancelled));
    EXPECT_FALSE(FloodFill::visibleRegion(pixel, 1, 1, 0, 1, red, 16, 2, neverCancelled));
    EXPECT_FALSE(FloodFill::visibleRegion(pixel, 2, 1, 0, 0, red, 16, 2, neverCancelled));
    EXPECT_FALSE(FloodFill::visibleRegion(pixel, 1, 1, 0, 0, red, 16, 2, [] { return true; }));
}

TEST(FloodFillVisible, FringeLayersTakeAtMostTwoBlendsAndNeverTheInk) {
    const auto row = rowFadingToBlack({200, 120, 60});
    const auto width = static_cast<int64_t>(row.size());
    const auto takenWith = [&](int64_t layers) {
        const auto mask = FloodFill::visibleRegion(row, width, 1, 0, 0, red, 16, layers, neverCancelled);
        EXPECT_TRUE(mask);
        return mask ? std::count(mask->begin(), mask->end(), 1) : -1;
    };
    EXPECT_EQ(takenWith(0), 4);
    EXPECT_EQ(takenWith(1), 5);
    EXPECT_EQ(takenWith(2), 6);
    EXPECT_EQ(takenWith(5), 7) << "every blend, but never the black itself";
}

TEST(FloodFillVisible, FringeTestNeedsABlendTowardTheInk) {
    EXPECT_TRUE(FloodFill::isFringe(0xFF808080, white, black, 16));
    EXPECT_FALSE(FloodFill::isFringe(black, white, black, 16)) << "the ink itself";
    EXPECT_FALSE(FloodFill::isFringe(0xFFFAFAFA, white, black, 16)) << "less than 4 % of the way";
    EXPECT_FALSE(FloodFill::isFringe(0xFFFF8080, white, black, 16)) << "off the line between the colours";
    EXPECT_FALSE(FloodFill::isFringe(0xFFF6F6F6, white, 0xFFEDEDED, 16)) << "ink too close to the paper";
}

TEST(FloodFillLineCentres, RegionSideClaimsTheLineUpToItsCentrePlusTheOverlap) {
    // Region | five solid columns | other paper.
    const int64_t width = 9;
    FloodFill::Mask region(width, 0);
    FloodFill::Mask solid(width, 0);
    region[0] = region[1] = 1;
    for (int64_t x = 2; x < 7; ++x) {
        solid[x] = 1;
    }
    EXPECT_EQ(FloodFill::towardLineCentres(region, solid, width, 1, 1),
              (FloodFill::Mask{0, 0, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(FloodFill::towardLineCentres(region, solid, width, 1, 0),
              (FloodFill::Mask{0, 0, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(FloodFill::towardLineCentres(region, solid, width, 2, 1).empty());
}

TEST(FloodFillLineCentres, DepthsRunThroughTheSolidInBothDirectionsAndTiesGoToTheRegion) {
    // 'r' region, '.' other paper, '#' solid, '@' solid the region claims. A hole of other paper
    // sits in the blob; the lower right stroke never touches the region.
    const std::vector<std::pair<int64_t, std::vector<std::string>>> cases{
        {0, {"rr@@####..", "rr@@#.##..", "rr@#####..", "..........", "rr@...##.."}},
        {1, {"rr@@@###..", "rr@@@.##..", "rr@@@###..", "..........", "rr@...##.."}},
    };
    for (const auto& [overlap, rows] : cases) {
        const auto width = static_cast<int64_t>(rows[0].size());
        FloodFill::Mask region;
        FloodFill::Mask solid;
        FloodFill::Mask expected;
        for (const std::string& row : rows) {
            for (const char c : row) {
                region.push_back(c == 'r');
                solid.push_back(c == '#' || c == '@');
                expected.push_back(c == '@');
            }
        }
        EXPECT_EQ(
            FloodFill::towardLineCentres(region, solid, width, static_cast<int64_t>(rows.size()), overlap),
            expected)
            << overlap;
    }
}

TEST(FloodFillBoundary, MarksSolidPixelsTouchingTheRegionThroughASide) {
    // Region in the centre; solid on its right side and on a diagonal corner.
    const FloodFill::Mask region{0, 0, 0, 0, 1, 0, 0, 0, 0};
    const FloodFill::Mask solid{1, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(FloodFill::boundaryStroke(region, solid, 3, 3, neverCancelled),
              (FloodFill::Mask{0, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_FALSE(FloodFill::boundaryStroke(region, solid, 3, 2, neverCancelled));
    EXPECT_FALSE(FloodFill::boundaryStroke(region, solid, 3, 3, [] { return true; }));
}

TEST(FloodFillVisible, ARingAtTheRasterEdgeBlendsTowardThePixelItself) {
    // A fade that runs into the edge: the last blend has no darker pixel beyond it, so it stays out.
    std::vector<uint32_t> fade = rowFadingToBlack({200, 120, 60});
    fade.pop_back();
    const auto n = static_cast<int64_t>(fade.size());
    std::vector<uint32_t> reversed(fade.rbegin(), fade.rend());
    struct Case {
        const std::vector<uint32_t>& pixels;
        int64_t width;
        int64_t seed;
    };
    for (const Case& c :
         {Case{fade, n, 0}, Case{reversed, n, n - 1}, Case{fade, 1, 0}, Case{reversed, 1, n - 1}}) {
        const int64_t height = n / c.width;
        const auto mask = FloodFill::visibleRegion(c.pixels, c.width, height, c.seed % c.width,
                                                   c.seed / c.width, red, 16, 5, neverCancelled);
        ASSERT_TRUE(mask);
        FloodFill::Mask expected(static_cast<size_t>(n), 1);
        expected[static_cast<size_t>(n - 1 - c.seed)] = 0;
        EXPECT_EQ(*mask, expected) << c.width << " " << c.seed;
    }
}

TEST(FloodFillVisible, PollsBeforeAndAfterTheFloodAndAfterEachRing) {
    const auto row = rowFadingToBlack({200, 120, 60});
    const auto width = static_cast<int64_t>(row.size());
    int asked = 0;
    const Cancelled countOnly = [&] { return ++asked < 0; };
    ASSERT_TRUE(FloodFill::visibleRegion(row, width, 1, 0, 0, red, 16, 5, countOnly));
    EXPECT_EQ(asked, 2 + 3);
    for (int stop = 1; stop <= asked; ++stop) {
        int calls = 0;
        const Cancelled cancelAt = [&] { return ++calls >= stop; };
        EXPECT_FALSE(FloodFill::visibleRegion(row, width, 1, 0, 0, red, 16, 5, cancelAt)) << stop;
    }
}

TEST(FloodFillBoundary, AnyCancelGivesNone) {
    const FloodFill::Mask region(100 * 100, 1);
    const FloodFill::Mask solid(100 * 100, 1);
    int asked = 0;
    const Cancelled countOnly = [&] { return ++asked < 0; };
    ASSERT_TRUE(FloodFill::boundaryStroke(region, solid, 100, 100, countOnly));
    EXPECT_EQ(asked, 1 + 10000 / 4096 + 1) << "before, every 4096 pixels, after";
    for (int stop = 1; stop <= asked; ++stop) {
        int calls = 0;
        const Cancelled cancelAt = [&] { return ++calls >= stop; };
        EXPECT_FALSE(FloodFill::boundaryStroke(region, solid, 100, 100, cancelAt)) << stop;
    }
}
