#include "OrviCore/Fill/FloodFill.h"
#include "tests/OrviCore/Fill/FillColours.h"
#include "tests/OrviCore/Fill/FloodFillPicture.h"

#include <gtest/gtest.h>

using namespace orvi;
using fillColours::red;

namespace {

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
        "....................", "....................", "....................", "....................",
        "....................", ".....##########.....", ".....#oooooooo#.....", ".....#oooooooo#.....",
        ".....#oooooooo#.....", ".....#oooSoooo......", ".....#oooooooo......", ".....#oooooooo#.....",
        ".....#oooooooo#.....", ".....#oooooooo#.....", ".....##########.....", "....................",
        "....................", "....................", "....................", "....................",
    });
    expectFlood(picture, regionOf(picture));
}

TEST(FloodFillRegion, SixPixelGapIsStillClosed) {
    // Closing grows the ink by the gap tolerance from both ends, so 2 × 3 pixels is the widest
    // gap that holds.
    const FloodPicture picture({
        "....................", "....................", "....................", "....................",
        "....................", ".....##########.....", ".....#oooooooo#.....", ".....#oooooooo......",
        ".....#oooooooo......", ".....#oooSoooo......", ".....#oooooooo......", ".....#oooooooo......",
        ".....#oooooooo......", ".....#oooooooo#.....", ".....##########.....", "....................",
        "....................", "....................", "....................", "....................",
    });
    expectFlood(picture, regionOf(picture));
}

TEST(FloodFillRegion, EightPixelGapLetsTheFillOut) {
    const FloodPicture picture({
        "oooooooooooooooooooo", "oooooooooooooooooooo", "oooooooooooooooooooo", "oooooooooooooooooooo",
        "oooooooooooooooooooo", "ooooo##########ooooo", "ooooo#oooooooooooooo", "ooooo#oooooooooooooo",
        "ooooo#oooooooooooooo", "ooooo#oooSoooooooooo", "ooooo#oooooooooooooo", "ooooo#oooooooooooooo",
        "ooooo#oooooooooooooo", "ooooo#oooooooooooooo", "ooooo##########ooooo", "oooooooooooooooooooo",
        "oooooooooooooooooooo", "oooooooooooooooooooo", "oooooooooooooooooooo", "oooooooooooooooooooo",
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

TEST(FloodFillRegion, FillsUnderSoftPencilLinesUpToTheirSolidCore) {
    const FloodPicture picture({
        "..................",
        "..................",
        "..+++++++++++++...",
        "..+###########+...",
        "..+#%%%%%%%%%#+...",
        "..+#%ooooooo%#+...",
        "..+#%ooooooo%#+...",
        "..+#%oooSooo%#+...",
        "..+#%ooooooo%#+...",
        "..+#%ooooooo%#+...",
        "..+#%%%%%%%%%#+...",
        "..+###########+...",
        "..+++++++++++++...",
        "..................",
    });
    expectFlood(picture, regionOf(picture, 3, true));
}

TEST(FloodFillRegion, SeedOnTheFringeTakesTheNearestPaperColourOfItsRoom) {
    FloodPicture picture({
        "..........",
        ".########.",
        ".#%%%%%%#.",
        ".#%%S%%%#.",
        ".#%%%%%%#.",
        ".#oooooo#.",
        ".########.",
        "..........",
    });
    // The seed is fringe: the paper below it sets the colour the flood matches.
    picture.pixels[2 + 5 * picture.width] = 0xFFFFFFF0;
    const auto mask = FloodFill::region(picture.pixels, picture.ink, picture.width, picture.height, 4, 3, red,
                                        FloodFill::defaultTolerance, 0, 0, picture.fringe, neverCancelled);
    expectFlood(picture, mask);
}

TEST(FloodFillRegion, RefusesWhatCannotBeFlooded) {
    const FloodPicture picture({
        "....",
        ".#..",
        "..S.",
    });
    const auto flood = [&](int64_t x, int64_t y, uint32_t colour) {
        return FloodFill::region(picture.pixels, picture.ink, picture.width, picture.height, x, y, colour, 16,
                                 3, 0, std::nullopt, neverCancelled);
    };
    EXPECT_FALSE(flood(1, 1, red)) << "seed on ink";
    EXPECT_FALSE(flood(-1, 0, red));
    EXPECT_FALSE(flood(4, 0, red));
    EXPECT_FALSE(flood(0, 3, red));
    EXPECT_FALSE(flood(2, 2, 0xFFF0F0F0)) << "the new colour is within tolerance of the paper";
    EXPECT_TRUE(flood(2, 2, 0xFFEEFFFF));
    const FloodFill::Mask shortInk(3, 0);
    EXPECT_FALSE(FloodFill::region(picture.pixels, shortInk, picture.width, picture.height, 2, 2, red, 16, 3,
                                   0, std::nullopt, neverCancelled));
    EXPECT_FALSE(FloodFill::region(picture.pixels, std::nullopt, picture.width, picture.height, 2, 2, red, 16,
                                   3, 0, shortInk, neverCancelled));
    EXPECT_FALSE(FloodFill::region(picture.pixels, std::nullopt, 0, picture.height, 0, 0, red, 16, 3, 0,
                                   std::nullopt, neverCancelled));
    EXPECT_FALSE(FloodFill::region(picture.pixels, std::nullopt, picture.width, picture.height, 2, 2, red, 16,
                                   3, 0, std::nullopt, [] { return true; }));
}

TEST(FloodFillRegion, WithoutInkFloodsByColourAndWithInkNeverCrossesIt) {
    FloodPicture picture({
        "...#...",
        "...#...",
        "...#...",
    });
    // Ink painted in the paper's own colour still walls the flood off when gaps are not closed.
    for (int64_t y = 0; y < picture.height; ++y) {
        picture.pixels[3 + y * picture.width] = FloodPicture::paper;
    }
    const auto byColour = FloodFill::region(picture.pixels, std::nullopt, picture.width, picture.height, 0, 0,
                                            red, 16, 0, 0, std::nullopt, neverCancelled);
    ASSERT_TRUE(byColour);
    EXPECT_EQ(std::count(byColour->begin(), byColour->end(), 1), 21);
    const auto walled = FloodFill::region(picture.pixels, picture.ink, picture.width, picture.height, 0, 0,
                                          red, 16, 0, 0, std::nullopt, neverCancelled);
    ASSERT_TRUE(walled);
    EXPECT_EQ(std::count(walled->begin(), walled->end(), 1), 9);
}

TEST(FloodFillRegion, ToleranceSixteenJoinsAndSeventeenStops) {
    for (const auto& [offset, joins] : std::vector<std::pair<uint32_t, bool>>{{16, true}, {17, false}}) {
        const std::vector<uint32_t> pixels{0xFF808080, 0xFF808080 + (offset << 8)};
        const auto mask =
            FloodFill::region(pixels, std::nullopt, 2, 1, 0, 0, red, 16, 3, 0, std::nullopt, neverCancelled);
        ASSERT_TRUE(mask);
        EXPECT_EQ((*mask)[1], joins) << offset;
        const auto visible = FloodFill::visibleRegion(pixels, 2, 1, 0, 0, red, 16, 0, neverCancelled);
        ASSERT_TRUE(visible);
        EXPECT_EQ((*visible)[1], joins) << offset;
    }
}

TEST(FloodFillRegion, FringeSeedTakesTheNearestLayerThenTheSmallestIndex) {
    // Row 1 is fringe around the seed at (2, 1); 'A' and 'B' are two paper colours.
    constexpr uint32_t a = 0xFFFFFFFF;
    constexpr uint32_t b = 0xFFC0C0FF;
    struct Case {
        std::vector<std::string> rows;
        uint32_t expected;
        const char* why;
    };
    const std::vector<Case> cases{
        {{"AAAAA", "+++++", "BBBBB"}, a, "above and below tie: above has the smaller index"},
        {{"AAAAA", "+++B+", "+++++"}, a, "above before right, though right is the first neighbour"},
        {{"+A+++", "+++++", "++B++"}, b, "a nearer layer beats a smaller index"},
        {{"+++++", "+++++", "+++++"}, FloodPicture::grey, "no paper: the seed's own colour"},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels;
        FloodFill::Mask fringe;
        for (const std::string& row : c.rows) {
            for (const char p : row) {
                pixels.push_back(p == 'A' ? a : p == 'B' ? b : FloodPicture::grey);
                fringe.push_back(p == '+');
            }
        }
        const auto mask =
            FloodFill::region(pixels, std::nullopt, 5, 3, 2, 1, red, 16, 0, 0, fringe, neverCancelled);
        ASSERT_TRUE(mask) << c.why;
        for (size_t i = 0; i < pixels.size(); ++i) {
            EXPECT_EQ((*mask)[i], fringe[i] || pixels[i] == c.expected) << c.why << " at " << i;
        }
    }
}

TEST(FloodFillRegion, FloodsAlongTheBorderWithoutWrappingRows) {
    // The flood runs down one side of the raster; the paper beside it at the other end of the
    // neighbouring row is not connected.
    const std::vector<std::string> leftSide{
        "ooooSo", "o#####", "o#....", "o#....", "o#....",
    };
    std::vector<std::string> rightSide;
    for (const std::string& row : leftSide) {
        rightSide.emplace_back(row.rbegin(), row.rend());
    }
    for (const auto& rows : {leftSide, rightSide}) {
        const FloodPicture picture(rows);
        expectFlood(picture, regionOf(picture, 0));
        expectFlood(picture, FloodFill::region(picture.pixels, std::nullopt, picture.width, picture.height,
                                               picture.seedX, picture.seedY, red, 16, 0, 0, std::nullopt,
                                               neverCancelled));
        expectFlood(picture,
                    FloodFill::visibleRegion(picture.pixels, picture.width, picture.height, picture.seedX,
                                             picture.seedY, red, 16, 2, neverCancelled));
    }
}

TEST(FloodFillRegion, PollsOnceForEveryRowRunAndAnyCancelGivesNone) {
    const FloodPicture picture({
        "oooooooooo",
        "oooo##oooo",
        "oooo##oSoo",
        "oooooooooo",
    });
    int asked = 0;
    const Cancelled countOnly = [&] { return ++asked < 0; };
    expectFlood(picture,
                FloodFill::region(picture.pixels, std::nullopt, picture.width, picture.height, picture.seedX,
                                  picture.seedY, red, 16, 0, 0, std::nullopt, countOnly));
    EXPECT_EQ(asked, 1 + 6) << "once before, then once for each of the six runs";
    for (int stop = 1; stop <= asked; ++stop) {
        int calls = 0;
        const Cancelled cancelAt = [&] { return ++calls >= stop; };
        EXPECT_FALSE(FloodFill::region(picture.pixels, std::nullopt, picture.width, picture.height,
                                       picture.seedX, picture.seedY, red, 16, 0, 0, std::nullopt, cancelAt))
            << stop;
    }
}
