#include "Orvi/Tools/RowReorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvi {

using rowReorder::Landing;

TEST(RowReorder, TheTargetCountsTheCentresStrictlyAboveTheMovedOne) {
    // Two palettes of 44.5 pt in the row, the 24-pt line, one palette below it; 4 pt apart.
    const std::vector<double> palettes{44.5, 44.5, 24, 44.5};
    EXPECT_EQ(rowReorder::dropIndex(palettes, 1, 4, -48.5), 0);
    EXPECT_EQ(rowReorder::dropIndex(palettes, 1, 4, -48.4), 1);
    EXPECT_EQ(rowReorder::dropIndex(palettes, 1, 4, 0), 1);
    // Down past the line's centre.
    EXPECT_EQ(rowReorder::dropIndex(palettes, 1, 4, 38.25), 1);
    EXPECT_EQ(rowReorder::dropIndex(palettes, 1, 4, 38.3), 2);
    // Tool rows of 52 pt: more than 56 pt down passes the next row.
    const std::vector<double> tools{52, 52, 52, 28, 52};
    EXPECT_EQ(rowReorder::dropIndex(tools, 0, 4, 56), 0);
    EXPECT_EQ(rowReorder::dropIndex(tools, 0, 4, 56.5), 1);
    EXPECT_EQ(rowReorder::dropIndex(tools, 4, 4, -1000), 0);
    EXPECT_EQ(rowReorder::dropIndex(tools, 0, 4, 1000), 4);
}

TEST(RowReorder, OnlyTheRowsPassedMakeRoom) {
    // Row 1 dragged down over rows 2 and 3.
    const std::vector<double> offsets{
        rowReorder::offset(0, 1, 3, 48.7, 100), rowReorder::offset(1, 1, 3, 48.7, 100),
        rowReorder::offset(2, 1, 3, 48.7, 100), rowReorder::offset(3, 1, 3, 48.7, 100),
        rowReorder::offset(4, 1, 3, 48.7, 100)};
    EXPECT_EQ(offsets, (std::vector<double>{0, 100, -48.7, -48.7, 0}));
    EXPECT_EQ(rowReorder::offset(0, 2, 0, 56, -120), 56);
    EXPECT_EQ(rowReorder::offset(3, -1, -1, 0, 0), 0);
}

TEST(RowReorder, ADropLandsOnTheSideOfTheLineItEndsOn) {
    // Rows: A B | C D (the line at 2).
    EXPECT_EQ(rowReorder::landing(1, 0, 2), (Landing{0, true}));
    // The last of the row dropped just below the line: first below it.
    EXPECT_EQ(rowReorder::landing(1, 2, 2), (Landing{1, false}));
    // The first below the line dropped just above it: last of the row.
    EXPECT_EQ(rowReorder::landing(3, 2, 2), (Landing{2, true}));
    EXPECT_EQ(rowReorder::landing(0, 4, 2), (Landing{3, false}));
    EXPECT_EQ(rowReorder::landing(4, 3, 2), (Landing{2, false}));
}

} // namespace orvi
