#include "OrviCore/Drawing/DrawingReplay.h"

#include "MarkFixtures.h"

#include <gtest/gtest.h>

using namespace orvi;
using fixtures::idsOf;
using fixtures::restyle;
using fixtures::sticker;
using fixtures::stroke;
using fixtures::strokeOfPoints;

TEST(DrawingReplayTest, EmptyDrawing) {
    const DrawingReplay replay({});
    EXPECT_EQ(replay.total, 1);
    for (const float progress : {0.0f, 0.5f, 1.0f}) {
        EXPECT_EQ(replay.frame(progress), DrawingReplay::Frame{});
    }
}

TEST(DrawingReplayTest, Budgets) {
    const DrawingReplay replay({Mark::ink(*strokeOfPoints("long", 10)), Mark::image(*sticker("k")),
                                Mark::ink(*strokeOfPoints("short", 4))});
    EXPECT_EQ(replay.weights, (std::vector<int64_t>{10, 12, 4}));
    EXPECT_EQ(replay.total, 26);
    using Ids = std::vector<std::string>;
    const struct {
        float progress;
        Ids completed;
        std::optional<std::string> growing;
        size_t growingPoints;
    } cases[] = {
        {0, {}, {}, 0},
        {-3, {}, {}, 0},
        {std::numeric_limits<float>::quiet_NaN(), {}, {}, 0},
        {0.2f, {}, "long", 5},
        {0.5f, {"long"}, {}, 0}, // the sticker needs 12 and 3 remain
        {0.9f, {"long", "k"}, "short", 1},
        {1, {"long", "k", "short"}, {}, 0},
        {7, {"long", "k", "short"}, {}, 0},
    };
    for (const auto& c : cases) {
        const auto frame = replay.frame(c.progress);
        EXPECT_EQ(idsOf(frame.completed), c.completed) << c.progress;
        ASSERT_EQ(frame.growing.has_value(), c.growing.has_value()) << c.progress;
        if (c.growing) {
            EXPECT_EQ(frame.growing->strokeID, *c.growing);
            EXPECT_EQ(frame.growing->points.size(), c.growingPoints);
        }
    }
}

TEST(DrawingReplayTest, RestylesAreResolvedAway) {
    const DrawingReplay replay({Mark::ink(*stroke("a", {}, DrawingTool::pen, 0xFFFF0000)),
                                Mark::restyle(*restyle("r", "a", 0xFF0000FF))});
    EXPECT_EQ(replay.total, 1);
    const auto all = replay.frame(1);
    ASSERT_EQ(all.completed.size(), 1u);
    EXPECT_EQ(all.completed[0].ink()->colorARGB, 0xFF0000FFu);
}

TEST(DrawingReplayTest, OnePointStrokesNeverGrow) {
    const DrawingReplay replay({Mark::ink(*strokeOfPoints("dot", 1)), Mark::image(*sticker("k"))});
    EXPECT_EQ(replay.total, 13);
    const auto frame = replay.frame(1.0f / 13);
    EXPECT_EQ(idsOf(frame.completed), std::vector<std::string>{"dot"});
    EXPECT_FALSE(frame.growing);
}

TEST(DrawingReplayTest, GrowingStrokeKeepsGlitterAndRecipe) {
    const auto recipe = *BrushRecipe::make("sparkly", 1, "GLITTER", 2, {{"stampFlow", 0.5f}});
    const std::vector<NormalizedPoint> points{
        {0.1f, 0.1f, {}, {}}, {0.2f, 0.2f, {}, {}}, {0.3f, 0.3f, {}, {}}, {0.4f, 0.4f, {}, {}}};
    const auto glitter = *Stroke::make("g", "u", "d", DrawingTool::glitter, 0xFFAABBCC, 0.02f, points, 2,
                                       {0xFFAABBCC, 0xFF112233}, recipe);
    const auto frame = DrawingReplay({Mark::ink(glitter)}).frame(0.5f);
    ASSERT_TRUE(frame.growing);
    EXPECT_EQ(frame.growing->points, std::vector<NormalizedPoint>(points.begin(), points.begin() + 2));
    EXPECT_EQ(frame.growing->glitterColors, glitter.glitterColors);
    EXPECT_EQ(frame.growing->brushRecipe, recipe);
}
