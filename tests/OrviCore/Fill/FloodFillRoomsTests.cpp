#include "OrviCore/Fill/FloodFill.h"
#include "tests/OrviCore/Fill/FloodFillPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace orvi;

namespace {

constexpr int64_t side = 400;
constexpr int64_t centre = 200;

// A circle of radius 50, three pixels thick, with `gap` columns cut out at its top.
FloodFill::Mask circle(int64_t gap) {
    FloodFill::Mask ink(side * side, 0);
    for (int64_t y = 0; y < side; ++y) {
        for (int64_t x = 0; x < side; ++x) {
            const double distance = std::hypot(double(x - centre), double(y - centre));
            const bool cut = y < centre && x >= centre - gap / 2 && x < centre - gap / 2 + gap;
            ink[x + side * y] = std::abs(distance - 50) <= 1.5 && !cut;
        }
    }
    return ink;
}

std::vector<int32_t> roomsOf(const FloodFill::Mask& ink, int64_t width, int64_t height, int64_t gap) {
    auto labels = FloodFill::rooms(ink, width, height, gap, neverCancelled);
    EXPECT_TRUE(labels.has_value());
    return labels ? std::vector<int32_t>(labels->begin(), labels->end()) : std::vector<int32_t>{};
}

std::set<int32_t> distinct(const std::vector<int32_t>& labels) {
    std::set<int32_t> rooms(labels.begin(), labels.end());
    rooms.erase(-1);
    return rooms;
}

} // namespace

TEST(FloodFillRooms, ClosedCircleHasOneRoomInsideAndOneOutside) {
    const auto labels = roomsOf(circle(0), side, side, 3);
    EXPECT_EQ(distinct(labels), (std::set<int32_t>{0, 1}));
    EXPECT_NE(labels[centre + side * centre], labels[0]);
}

TEST(FloodFillRooms, SmallGapHoldsOnlyWithEnoughTolerance) {
    const auto ink = circle(4);
    const auto closedByThree = roomsOf(ink, side, side, 3);
    EXPECT_NE(closedByThree[centre + side * centre], closedByThree[0]);
    const auto openWithOne = roomsOf(ink, side, side, 1);
    EXPECT_EQ(openWithOne[centre + side * centre], openWithOne[0]);
    EXPECT_EQ(distinct(openWithOne).size(), 1u);
}

TEST(FloodFillRooms, WithoutToleranceRoomsAreThePaperComponents) {
    const FloodPicture picture({
        "..#...",
        "..#.#.",
        "###.#.",
        "....#.",
    });
    const auto labels = roomsOf(picture.ink, picture.width, picture.height, 0);
    const std::vector<int32_t> expected{0, 0, -1, 1, 1,  1, // first row
                                        0, 0, -1, 1, -1, 1, -1, -1, -1, 1, -1, 1, 1, 1, 1, 1, -1, 1};
    EXPECT_EQ(labels, expected);
}

TEST(FloodFillRooms, AnEnclosedHoleTheClosingCoversStaysARoom) {
    FloodFill::Mask ink(30 * 30, 0);
    for (int64_t y = 10; y < 15; ++y) {
        for (int64_t x = 10; x < 15; ++x) {
            ink[x + 30 * y] = !(x == 12 && y == 12);
        }
    }
    const auto labels = roomsOf(ink, 30, 30, 3);
    EXPECT_GE(labels[12 + 30 * 12], 0);
    EXPECT_NE(labels[12 + 30 * 12], labels[0]);
    EXPECT_EQ(distinct(labels).size(), 2u);
}

TEST(FloodFillRooms, PocketsMeltUnlessTheyTouchTheEdge) {
    // A small bay off the big paper, its mouth one pixel wide: the closing seals it into a pocket.
    // The same bay against the raster's left edge keeps its own room.
    const auto bay = [](int64_t left) {
        FloodFill::Mask ink(40 * 40, 0);
        const int64_t right = left + 7 + (left > 0 ? 1 : 0);
        for (int64_t y = 16; y <= 24; ++y) {
            for (int64_t x = left; x <= right; ++x) {
                const bool wall = y == 16 || y == 24 || x == right || (left > 0 && x == left);
                const bool mouth = x == right && y == 20;
                ink[x + 40 * y] = wall && !mouth;
            }
        }
        return ink;
    };
    const auto inside = roomsOf(bay(15), 40, 40, 3);
    EXPECT_EQ(inside[19 + 40 * 20], inside[0]);
    EXPECT_EQ(distinct(inside).size(), 1u);
    const auto atEdge = roomsOf(bay(0), 40, 40, 3);
    EXPECT_NE(atEdge[1 + 40 * 20], atEdge[39]);
}

TEST(FloodFillRooms, RoomsSplitAClosedBandByDistanceAndTiesGoToTheSmallerLabel) {
    // Two rooms meet through a gap that closes; the pixel halfway takes the smaller label.
    const FloodPicture picture({
        "..............#..............",
        "..............#..............",
        "..............#..............",
        "..............#..............",
        ".............................",
        "..............#..............",
        "..............#..............",
        "..............#..............",
        "..............#..............",
    });
    const auto labels = roomsOf(picture.ink, picture.width, picture.height, 1);
    EXPECT_EQ(distinct(labels), (std::set<int32_t>{0, 1}));
    EXPECT_EQ(labels[13 + picture.width * 4], 0);
    EXPECT_EQ(labels[14 + picture.width * 4], 0) << "equally far from both rooms";
    EXPECT_EQ(labels[15 + picture.width * 4], 1);
}

TEST(FloodFillRooms, CancellationAnywhereGivesNone) {
    const auto ink = circle(4);
    int polls = 0;
    const Cancelled countPolls = [&] { return ++polls < 0; };
    ASSERT_TRUE(FloodFill::rooms(ink, side, side, 3, countPolls));
    EXPECT_GE(polls, 2 * side * side / 4096) << "polled at least every 4096 pixels of a pass";
    for (int calls = 1; calls <= polls; calls += std::max(1, polls / 16)) {
        int asked = 0;
        const Cancelled cancelAt = [&] { return ++asked >= calls; };
        EXPECT_FALSE(FloodFill::rooms(ink, side, side, 3, cancelAt)) << calls;
    }
    int asked = 0;
    const Cancelled cancelAtLast = [&] { return ++asked >= polls; };
    EXPECT_FALSE(FloodFill::rooms(ink, side, side, 3, cancelAtLast)) << "the last poll still counts";
    std::vector<uint32_t> paper(side * side, 0xFFFFFFFF);
    asked = 0;
    const Cancelled countOnly = [&] { return ++asked < 0; };
    ASSERT_TRUE(FloodFill::region(paper, ink, side, side, centre, centre, 0xFFFF0000, 16, 3, 0, std::nullopt,
                                  countOnly));
    EXPECT_GT(asked, 2 * side * side / 4096) << "polled at least every 4096 steps";
}

namespace {

// Labels drawn as text: '#' for ink, '0'-'9' then 'a'-'z' for rooms.
std::vector<std::string> drawn(const std::vector<int32_t>& labels, int64_t width) {
    std::vector<std::string> rows;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (i % width == 0) {
            rows.emplace_back();
        }
        const int32_t label = labels[i];
        rows.back() += label < 0 ? '#' : label < 10 ? char('0' + label) : char('a' + label - 10);
    }
    return rows;
}

std::vector<std::string> roomsDrawn(const std::vector<std::string>& rows, int64_t gap) {
    const FloodPicture picture(rows);
    return drawn(roomsOf(picture.ink, picture.width, picture.height, gap), picture.width);
}

} // namespace

TEST(FloodFillRooms, LabelsFollowFirstPixelsWithHolesTheClosingCoversLast) {
    // Rooms are numbered by their first core pixel, then the holes the closing covered; once a
    // pocket melts, the survivors are numbered again by their first pixel.
    const std::vector<std::string> holeAndBox{
        "............", //
        ".###........", //
        ".#.#........", //
        ".###..#####.", //
        "......#...#.", //
        "......#...#.", //
        "......#...#.", //
        "......#####.", //
    };
    const std::vector<std::string> withPocket{
        "..............", //
        "..............", //
        "..###...#####.", //
        "..#.#...#...#.", //
        "..###...#...#.", //
        "........#...#.", //
        "........##.##.", //
        "..............", //
        "..#######.....", //
        "..#.....#.....", //
        "..#.....#.....", //
        "..#.....#.....", //
        "..#######.....", //
        "..............", //
        "..............", //
    };
    struct Case {
        const std::vector<std::string>* rows;
        int64_t gap;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        // The corner pocket touches the raster's edge and stays; the hole comes after every core.
        {&holeAndBox,
         1,
         {
             "000111111111", //
             "0###11111111", //
             "0#4#11111111", //
             "2###21#####1", //
             "222222#333#1", //
             "222222#333#1", //
             "222222#333#1", //
             "222222#####1", //
         }},
        // A gap wider than the raster closes everything: the rooms are the paper's components.
        {&holeAndBox,
         1000,
         {
             "000000000000", //
             "0###00000000", //
             "0#1#00000000", //
             "0###00#####0", //
             "000000#222#0", //
             "000000#222#0", //
             "000000#222#0", //
             "000000#####0", //
         }},
        // The bay melts into the paper around it; the hole then comes before the box.
        {&withPocket,
         1,
         {
             "00000000000000", //
             "00000000000000", //
             "00###000#####0", //
             "00#1#000#000#0", //
             "00###000#000#0", //
             "00000000#000#0", //
             "00000000##0##0", //
             "00000000000000", //
             "00#######00000", //
             "00#22222#00000", //
             "00#22222#00000", //
             "00#22222#00000", //
             "00#######00000", //
             "00000000000000", //
             "00000000000000", //
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roomsDrawn(*c.rows, c.gap), c.expected) << c.gap;
    }
}
