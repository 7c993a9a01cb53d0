#include "OrviCore/Fill/FillRaster.h"

#include <gtest/gtest.h>

using namespace orvi;

TEST(FillRaster, SizeFollowsTheCanvasShape) {
    const std::vector<std::pair<std::pair<int64_t, int64_t>, FillRaster::Size>> cases{
        {{3, 4}, {1152, 1536}},  {{4, 3}, {1536, 1152}}, {{1, 1}, {1536, 1536}},
        {{1, 1536}, {1, 1536}},  {{1536, 1}, {1536, 1}}, {{10000, 1}, {1536, 1}},
        {{1, 10000}, {1, 1536}}, {{9, 16}, {864, 1536}}, {{1080, 1920}, {864, 1536}},
    };
    for (const auto& [canvas, expected] : cases) {
        EXPECT_EQ(FillRaster::size(canvas.first, canvas.second), expected)
            << canvas.first << ":" << canvas.second;
    }
}
