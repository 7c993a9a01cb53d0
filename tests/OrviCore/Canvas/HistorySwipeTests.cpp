#include "OrviCore/Canvas/HistorySwipe.h"

#include <gtest/gtest.h>

using namespace orvi;

TEST(HistorySwipe, Direction) {
    EXPECT_EQ(HistorySwipe::direction(GridColumn::left), 1);
    EXPECT_EQ(HistorySwipe::direction(GridColumn::right), -1);
}

TEST(HistorySwipe, OffsetFollowsOrRubberBands) {
    const struct {
        double translation;
        GridColumn column;
        double offset;
    } cases[] = {
        {50, GridColumn::left, 50},  {200, GridColumn::left, 120}, {-50, GridColumn::left, -8},
        {-10, GridColumn::left, -3}, {0, GridColumn::left, 0},     {-200, GridColumn::right, -120},
        {10, GridColumn::right, 3},  {50, GridColumn::right, 8},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(HistorySwipe::offset(c.translation, c.column, HistorySwipe::rubberBand, 120),
                         c.offset)
            << c.translation;
    }
}

TEST(HistorySwipe, NegativeLimitHoldsTheCard) {
    EXPECT_EQ(HistorySwipe::offset(50, GridColumn::left, 8, -5), 0);
}

TEST(HistorySwipe, TravelAndProgress) {
    EXPECT_EQ(HistorySwipe::maxTravel(16, 390, 160), 198);
    EXPECT_EQ(HistorySwipe::maxTravel(115, 390, 160), 1);
    EXPECT_EQ(HistorySwipe::progress(-30, GridColumn::left, 100), 0);
    EXPECT_EQ(HistorySwipe::progress(30, GridColumn::left, 0), 0);
    EXPECT_EQ(HistorySwipe::progress(150, GridColumn::left, 100), 1);
    EXPECT_EQ(HistorySwipe::progress(-25, GridColumn::right, 100), 0.25);
}

TEST(HistorySwipe, Scrub) {
    for (auto [count, end] :
         {std::pair<int64_t, double>{0, 0.18}, {2, 0.18}, {3, 0.252}, {7, 0.54}, {20, 0.9}}) {
        EXPECT_NEAR(HistorySwipe::scrubEnd(count), end, 1e-12) << count;
    }
    EXPECT_EQ(HistorySwipe::scrubIndex(0.7, 1), 0);
    EXPECT_EQ(HistorySwipe::scrubIndex(0.1, 2), 1);
    EXPECT_EQ(HistorySwipe::scrubIndex(0.08, 2), 0);
    EXPECT_EQ(HistorySwipe::scrubIndex(0.9, 12), 11);
    EXPECT_EQ(HistorySwipe::scrubIndex(3, 12), 11);
    EXPECT_EQ(HistorySwipe::scrubIndex(-1, 12), 0);
}

TEST(HistorySwipe, Opens) {
    EXPECT_FALSE(HistorySwipe::opens(0.39, 1199, GridColumn::left, HistorySwipe::fling));
    EXPECT_TRUE(HistorySwipe::opens(0.39, 1200, GridColumn::left, HistorySwipe::fling));
    EXPECT_FALSE(HistorySwipe::opens(0.39, -5000, GridColumn::left, HistorySwipe::fling));
    EXPECT_TRUE(HistorySwipe::opens(0.1, -5000, GridColumn::right, HistorySwipe::fling));
    EXPECT_FALSE(HistorySwipe::opens(0, 5000, GridColumn::left, HistorySwipe::fling));
    EXPECT_TRUE(HistorySwipe::opens(0.4, 0, GridColumn::left, HistorySwipe::fling));
}

TEST(HistorySwipe, RevealAlpha) {
    EXPECT_EQ(HistorySwipe::revealAlpha(0), 0);
    EXPECT_EQ(HistorySwipe::revealAlpha(0.05), 0);
    EXPECT_NEAR(HistorySwipe::revealAlpha(0.115), 0.5, 1e-12);
    EXPECT_EQ(HistorySwipe::revealAlpha(0.18), 1);
    EXPECT_EQ(HistorySwipe::revealAlpha(0.9), 1);
}
