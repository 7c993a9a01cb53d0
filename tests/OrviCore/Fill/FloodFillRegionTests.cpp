#include "OrviCore/Fill/FloodFill.h"
#include "tests/OrviCore/Fill/FloodFillPicture.h"

#include <gtest/gtest.h>

using namespace orvi;

namespace {

constexpr uint32_t red = 0xFFFF0000;

std::optional<FloodFill::Mask> regionOf(const FloodPicture& picture, int64_t gap = 3,
                                        bool withFringe = false) {
    return FloodFill::region(picture.pixels, picture.ink, picture.width, picture.height, picture.seedX,
                             picture.seedY, red, FloodFill::defaultTolerance, gap, 0,
                             withFringe ? std::optional(picture.fringe) : std::nullopt, neverCancelled);
}

void expectFlood(const FloodPicture& picture, const std::optional<FloodFill::Mask>& mask) {
    ASSERT_TRUE(mask.has_value());
    EXPECT_EQ(picture.draw(*mask), picture.draw(picture.expected));
}

} // namespace

TEST(FloodFillRegion, ClosedRingFillsItsInsideOnly) {
    const FloodPicture picture({
        "............",
        ".##########.",
        ".#oooooooo#.",
        ".#oooooooo#.",
        ".#oooooooo#.",
        ".#ooooSooo#.",
        ".#oooooooo#.",
        ".#oooooooo#.",
        ".#oooooooo#.",
        ".#oooooooo#.",
        ".##########.",
        "............",
    });
    expectFlood(picture, regionOf(picture));
}

TEST(FloodFillRegion, TwoPixelGapIsClosed) {
    const FloodPicture picture({
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
        ".....##########.....",
        ".....#oooooooo#.....",
        ".....#oooooooo#.....",
        ".....#oooooooo#.....",
        ".....#oooSoooo......",
        ".....#oooooooo......",
        ".....#oooooooo#.....",
        ".....#oooooooo#.....",
        ".....#oooooooo#.....",
        ".....##########.....",
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
    });
    expectFlood(picture, regionOf(picture));
}

TEST(FloodFillRegion, SixPixelGapIsStillClosed) {
    // Closing grows the ink by the gap tolerance from both ends, so 2 × 3 pixels is the widest
    // gap that holds.
    const FloodPicture picture({
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
        ".....##########.....",
        ".....#oooooooo#.....",
        ".....#oooooooo......",
        ".....#oooooooo......",
        ".....#oooSoooo......",
        ".....#oooooooo......",
        ".....#oooooooo......",
        ".....#oooooooo......",
        ".....#oooooooo#.....",
        ".....##########.....",
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
    });
    expectFlood(picture, regionOf(picture));
}

TEST(FloodFillRegion, EightPixelGapLetsTheFillOut) {
    const FloodPicture picture({
        "oooooooooooooooooooo",
        "oooooooooooooooooooo",
        "oooooooooooooooooooo",
        "oooooooooooooooooooo",
        "oooooooooooooooooooo",
        "ooooo##########ooooo",
        "ooooo#oooooooooooooo",
        "ooooo#oooooooooooooo",
        "ooooo#oooooooooooooo",
        "ooooo#oooSoooooooooo",
        "ooooo#oooooooooooooo",
        "ooooo#oooooooooooooo",
        "ooooo#oooooooooooooo",
        "ooooo#oooooooooooooo",
        "ooooo##########ooooo",
        "oooooooooooooooooooo",
        "oooooooooooooooooooo",
        "oooooooooooooooooooo",
        "oooooooooooooooooooo",
        "oooooooooooooooooooo",
    });
    expectFlood(picture, regionOf(picture));
}

TEST(FloodFillRegion, NestedRingsKeepTheirOwnRooms) {
    const FloodPicture between({
        "................",
        ".##############.",
        ".#oooooooooooo#.",
        ".#oooooooooooo#.",
        ".#oo########oo#.",
        ".#oo#......#oo#.",
        ".#oo#......#oo#.",
        ".#oo#......#oo#.",
        ".#oo#......#oo#.",
        ".#oo#......#oo#.",
        ".#oo#......#oo#.",
        ".#oo########oo#.",
        ".#oooooooSoooo#.",
        ".#oooooooooooo#.",
        ".##############.",
        "................",
    });
    expectFlood(between, regionOf(between));
    const FloodPicture inner({
        "................",
        ".##############.",
        ".#............#.",
        ".#............#.",
        ".#..########..#.",
        ".#..#oooooo#..#.",
        ".#..#oooooo#..#.",
        ".#..#ooSooo#..#.",
        ".#..#oooooo#..#.",
        ".#..#oooooo#..#.",
        ".#..#oooooo#..#.",
        ".#..########..#.",
        ".#............#.",
        ".#............#.",
        ".##############.",
        "................",
    });
    expectFlood(inner, regionOf(inner));
}
