#include "OrviCore/Fill/FloodFill.h"

#include <gtest/gtest.h>

using namespace orvi;

namespace {

constexpr uint32_t white = 0xFFFFFFFF;
constexpr uint32_t black = 0xFF000000;
constexpr uint32_t red = 0xFFFF0000;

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

TEST(FloodFillBoundary, MarksSolidPixelsTouchingTheRegionThroughASide) {
    // Region in the centre; solid on its right side and on a diagonal corner.
    const FloodFill::Mask region{0, 0, 0, 0, 1, 0, 0, 0, 0};
    const FloodFill::Mask solid{1, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(FloodFill::boundaryStroke(region, solid, 3, 3, neverCancelled),
              (FloodFill::Mask{0, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_FALSE(FloodFill::boundaryStroke(region, solid, 3, 2, neverCancelled));
    EXPECT_FALSE(FloodFill::boundaryStroke(region, solid, 3, 3, [] { return true; }));
}
