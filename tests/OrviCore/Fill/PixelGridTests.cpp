#include "OrviCore/Fill/PixelGrid.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvi::FloodFill {

TEST(PixelGrid, ColumnsAgreeWithDivision) {
    for (const int32_t width : {1, 3, 7, 1152, 1536, 46341}) {
        const Grid grid{width, 1, std::numeric_limits<int32_t>::max()}; // only the width matters
        for (int64_t i = 0; i < 3'000'000; i += 1 + (width > 1000 ? 0 : 6)) {
            ASSERT_EQ(grid.column(static_cast<int32_t>(i)), i % width) << width << " " << i;
        }
        // Near the top of the index range, where rounding bites first.
        for (int32_t i = std::numeric_limits<int32_t>::max();
             i > std::numeric_limits<int32_t>::max() - 100000; --i) {
            ASSERT_EQ(grid.column(i), i % width) << width << " " << i;
        }
    }
}

TEST(PixelGrid, ManyStepsPollLikeSingleSteps) {
    for (const uint32_t chunk : {1u, 100u, 1536u, 4096u, 10000u}) {
        int asked = 0;
        const orvi::Cancelled count = [&] { return ++asked < 0; };
        CancelPoll poll(count);
        for (uint32_t done = 0; done < 100000; done += chunk) {
            poll.steps(chunk);
        }
        EXPECT_EQ(asked, static_cast<int>((100000 + chunk - 1) / chunk * chunk / 4096)) << chunk;
    }
}

} // namespace orvi::FloodFill
