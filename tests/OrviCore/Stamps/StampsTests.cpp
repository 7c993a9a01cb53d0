#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Stamps/Stamps.h"
#include "OrviCore/Stamps/StrokeNoise.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvi;
using orvi::fixtures::at;

namespace {

// Built directly, so that out-of-range pressures reach the stamp walk.
Stroke strokeOf(DrawingTool tool, std::vector<NormalizedPoint> points, float width = 0.004f,
                std::string id = "p1") {
    Stroke stroke;
    stroke.strokeID = std::move(id);
    stroke.tool = tool;
    stroke.width = width;
    stroke.points = std::move(points);
    return stroke;
}

const BrushSpec& pencil() {
    return Brushes::current(DrawingTool::pencil);
}

} // namespace

TEST(StrokeNoise, SeedAndSequence) {
    EXPECT_EQ(StrokeNoise::seed(""), 0x811C9DC5u);
    EXPECT_EQ(StrokeNoise::seed("a"), 0xE40C292Cu);
    StrokeNoise noise("stroke-1");
    EXPECT_EQ(noise.state, 0x034101FBu);
    const float expected[] = {-0.4008646011352539f, -0.5726324319839478f, -0.09441757202148438f,
                              0.5728257894515991f,  0.5425130128860474f,  -0.8782118558883667f};
    for (float value : expected) {
        EXPECT_EQ(noise.next(), value);
    }
    StrokeNoise wide("x");
    for (int i = 0; i < 100000; ++i) {
        const float value = wide.next();
        ASSERT_TRUE(value >= -1 && value < 1);
    }
}

TEST(Stamps, JitteredSequenceOfAFixedStroke) {
    const auto stamps =
        Stamps::along(strokeOf(DrawingTool::pencil, {at(0.1f, 0.5f), at(0.2f, 0.5f)}), pencil(), 1);
    ASSERT_EQ(stamps.size(), 176u);
    const Stamp expected[] = {
        {0.1f, 0.4994830847579059f, 0.0022163788259029387f, 118.48430871963501f, 0.2383231580257416f, 0},
        {0.10057f, 0.5003552390411787f, 0.002203285676240921f, 146.35619401931763f, 0.16811514347791673f,
         0.00057f},
        {0.10114f, 0.5001784409955997f, 0.0019458818554878234f, -116.62616014480591f, 0.313052786886692f,
         0.00114f},
        {0.19975f, 0.5004148495574062f, 0.0020406745195388795f, -153.72297763824463f, 0.3418483793735504f,
         0.09975f},
    };
    const Stamp* actual[] = {&stamps[0], &stamps[1], &stamps[2], &stamps.back()};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NEAR(actual[i]->x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(actual[i]->y, expected[i].y, 1e-6) << i;
        EXPECT_NEAR(actual[i]->size, expected[i].size, 1e-8) << i;
        EXPECT_NEAR(actual[i]->angleDegrees, expected[i].angleDegrees, 1e-4) << i;
        EXPECT_NEAR(actual[i]->alpha, expected[i].alpha, 1e-6) << i;
        EXPECT_NEAR(actual[i]->distance, expected[i].distance, 1e-6) << i;
    }
}

TEST(Stamps, SameStrokeSameStampsOtherIdentifierOtherJitter) {
    const std::vector<NormalizedPoint> points{at(0.1f, 0.1f), at(0.3f, 0.2f), at(0.2f, 0.4f)};
    const auto once = Stamps::along(strokeOf(DrawingTool::pencil, points), pencil(), 0.75f);
    EXPECT_EQ(once, Stamps::along(strokeOf(DrawingTool::pencil, points), pencil(), 0.75f));
    const auto other = Stamps::along(strokeOf(DrawingTool::pencil, points, 0.004f, "p2"), pencil(), 0.75f);
    ASSERT_EQ(other.size(), once.size());
    EXPECT_NE(other[0].angleDegrees, once[0].angleDegrees);
}

TEST(Stamps, WithoutJitterTheNoiseStillAdvances) {
    BrushSpec steady = pencil();
    steady.stamp->sizeJitter = 0;
    steady.stamp->flowJitter = 0;
    const auto stroke = strokeOf(DrawingTool::pencil, {at(0.1f, 0.5f), at(0.2f, 0.5f)});
    const auto jittered = Stamps::along(stroke, pencil(), 1);
    const auto plain = Stamps::along(stroke, steady, 1);
    ASSERT_EQ(plain.size(), jittered.size());
    for (size_t i = 0; i < plain.size(); i += 25) {
        EXPECT_FLOAT_EQ(plain[i].size, 0.004f * 0.95f);
        EXPECT_FLOAT_EQ(plain[i].alpha, 0.375f);
        EXPECT_EQ(plain[i].angleDegrees, jittered[i].angleDegrees);
    }
}

TEST(Stamps, DegenerateStrokes) {
    const BrushSpec& disc = Brushes::current(DrawingTool::brush);
    EXPECT_TRUE(Stamps::along(strokeOf(DrawingTool::brush, {}), disc, 1).empty());
    EXPECT_TRUE(
        Stamps::along(strokeOf(DrawingTool::pen, {at(0.1f, 0.1f)}), Brushes::current(DrawingTool::pen), 1)
            .empty());

    const auto one = Stamps::along(strokeOf(DrawingTool::brush, {at(0.3f, 0.6f)}, 0.01f), disc, 0.5f);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (Stamp{0.3f, 0.6f, 0.01f * disc.dynamics.size(0.5f), 0, 1, 0}));

    const auto same = at(0.3f, 0.6f);
    EXPECT_EQ(Stamps::along(strokeOf(DrawingTool::brush, {same, same, same}, 0.01f), disc, 0.5f), one);
    // Zero-length segments leave the remaining step alone.
    const auto straight = strokeOf(DrawingTool::brush, {at(0.1f, 0.5f), at(0.3f, 0.5f)}, 0.01f);
    const auto repeated =
        strokeOf(DrawingTool::brush, {at(0.1f, 0.5f), at(0.1f, 0.5f), at(0.3f, 0.5f)}, 0.01f);
    EXPECT_EQ(Stamps::along(straight, disc, 1), Stamps::along(repeated, disc, 1));
}

TEST(Stamps, PressureIsClamped) {
    const BrushSpec& lead = pencil();
    const auto stamps =
        Stamps::along(strokeOf(DrawingTool::pencil, {at(0.1f, 0.5f, std::nullopt, 1.4f)}), lead, 1);
    BrushSpec steady = lead;
    steady.stamp->sizeJitter = 0;
    const auto heavy =
        Stamps::along(strokeOf(DrawingTool::pencil, {at(0.1f, 0.5f, std::nullopt, 1.4f)}), steady, 1);
    const auto light =
        Stamps::along(strokeOf(DrawingTool::pencil, {at(0.1f, 0.5f, std::nullopt, -0.2f)}), steady, 1);
    EXPECT_FLOAT_EQ(heavy[0].size, 0.004f * 1.2f);
    EXPECT_FLOAT_EQ(light[0].size, 0.004f * 0.7f);
    EXPECT_EQ(stamps.size(), 1u);
}

TEST(Stamps, SpeedDrivesIntensity) {
    // The brush grows with speed: 1 canvas width a second gives intensity 0.5 (fast speed 2).
    BrushSpec brush = Brushes::spec(DrawingTool::brush, 2);
    const float width = 0.01f;
    const auto slow = strokeOf(DrawingTool::brush, {at(0.1f, 0.5f, 0), at(0.2f, 0.5f, 100)}, width);
    const auto stamps = Stamps::along(slow, brush, 1);
    for (const auto& stamp : stamps) {
        EXPECT_FLOAT_EQ(stamp.size, width * brush.dynamics.size(0.5f));
    }
    // Then 4 a second, blended by 0.3: 1.9, intensity 0.95 at the last point.
    const auto faster =
        strokeOf(DrawingTool::brush, {at(0.1f, 0.5f, 0), at(0.2f, 0.5f, 100), at(0.4f, 0.5f, 150)}, width);
    const auto grown = Stamps::along(faster, brush, 1);
    EXPECT_NEAR(grown.back().size, width * brush.dynamics.size(0.95f), width * 0.05f);
    EXPECT_GT(grown.back().size, stamps.back().size);
    // Times running backwards leave the smoothed speed as it was.
    const auto backwards =
        strokeOf(DrawingTool::brush, {at(0.1f, 0.5f, 0), at(0.2f, 0.5f, 100), at(0.3f, 0.5f, 40)}, width);
    for (const auto& stamp : Stamps::along(backwards, brush, 1)) {
        EXPECT_FLOAT_EQ(stamp.size, width * brush.dynamics.size(0.5f));
    }
    // Without times every point keeps intensity 0.5.
    const auto untimed =
        strokeOf(DrawingTool::brush, {at(0.1f, 0.5f), at(0.2f, 0.5f), at(0.4f, 0.5f)}, width);
    for (const auto& stamp : Stamps::along(untimed, brush, 1)) {
        EXPECT_FLOAT_EQ(stamp.size, width * brush.dynamics.size(0.5f));
    }
}

TEST(Stamps, TaperLimitsHowFastIntensityChanges) {
    BrushSpec tapered = Brushes::spec(DrawingTool::brush, 3);
    tapered.dynamics.speedSettleMillis = 0;
    BrushSpec free = tapered;
    free.dynamics.maxTaper = 0;
    const float width = 0.01f;
    // Slow (speed 0.1, intensity 0.05), then a burst: speed 1 blends to 0.37, intensity 0.185, but
    // the taper allows only 0.35 / (0.01 × 1.15) × 0.001 more over the short last segment.
    const auto burst = strokeOf(DrawingTool::brush,
                                {at(0.1f, 0.5f, 0), at(0.2f, 0.5f, 1000), at(0.201f, 0.5f, 1001)}, width);
    const float allowed = 0.05f + 0.35f / (width * 1.15f) * 0.001f;
    const auto limited = Stamps::along(burst, tapered, 1);
    const auto unlimited = Stamps::along(burst, free, 1);
    // The last stamps lie inside the last segment, between the two points' intensities.
    EXPECT_LE(limited.back().size, width * tapered.dynamics.size(allowed) + 1e-7f);
    EXPECT_GT(unlimited.back().size, width * tapered.dynamics.size(allowed) + 1e-5f);
    EXPECT_LE(unlimited.back().size, width * tapered.dynamics.size(0.185f) + 1e-7f);
}

TEST(Stamps, FollowingStampsTurnWithThePath) {
    const BrushSpec& nib = Brushes::spec(DrawingTool::highlighter, 3);
    const auto down = strokeOf(DrawingTool::highlighter, {at(0.5f, 0.1f), at(0.5f, 0.5f)}, 0.01f);
    const auto stamps = Stamps::along(down, nib, 0.75f);
    ASSERT_GT(stamps.size(), 10u);
    for (const auto& stamp : stamps) {
        EXPECT_FLOAT_EQ(stamp.angleDegrees, 180); // 90 fixed plus 90 for straight down
        EXPECT_FLOAT_EQ(stamp.x, 0.5f);
    }
    // The path length is measured with y divided by the aspect ratio.
    EXPECT_NEAR(stamps.back().distance, 0.4f / 0.75f, 0.03f * 0.05f * 3);
    const auto across =
        Stamps::along(strokeOf(DrawingTool::highlighter, {at(0.1f, 0.5f), at(0.5f, 0.5f)}, 0.01f),
                      Brushes::current(DrawingTool::brush), 1);
    for (const auto& stamp : across) {
        EXPECT_EQ(stamp.angleDegrees, 0);
    }
}

TEST(Stamps, StopAtTheCap) {
    std::vector<NormalizedPoint> points;
    for (int i = 0; i <= 100; ++i) {
        points.push_back(at(i % 2 == 0 ? 0.0f : 1.0f, 0.5f));
    }
    const auto stamps =
        Stamps::along(strokeOf(DrawingTool::brush, points, 0.0001f), Brushes::current(DrawingTool::brush), 1);
    EXPECT_EQ(stamps.size(), Stamps::maxStamps);
}

TEST(Stamps, Settled) {
    const BrushSpec& nib = Brushes::spec(DrawingTool::highlighter, 3);
    EXPECT_TRUE(Stamps::settled(strokeOf(DrawingTool::pencil, {}), pencil(), 1));
    EXPECT_TRUE(Stamps::settled(strokeOf(DrawingTool::pen, {}), Brushes::current(DrawingTool::pen), 1));
    EXPECT_FALSE(Stamps::settled(strokeOf(DrawingTool::highlighter, {at(0, 0)}), nib, 1));
    // Width 0.01 × factor 3 gives a reach of 0.09.
    EXPECT_FALSE(
        Stamps::settled(strokeOf(DrawingTool::highlighter, {at(0, 0), at(0.08f, 0)}, 0.01f), nib, 1));
    EXPECT_TRUE(Stamps::settled(
        strokeOf(DrawingTool::highlighter, {at(0, 0), at(0.05f, 0), at(0.1f, 0)}, 0.01f), nib, 1));
    // A thin stroke still needs 0.01.
    EXPECT_FALSE(
        Stamps::settled(strokeOf(DrawingTool::highlighter, {at(0, 0), at(0.009f, 0)}, 0.0001f), nib, 1));
    EXPECT_TRUE(
        Stamps::settled(strokeOf(DrawingTool::highlighter, {at(0, 0), at(0.011f, 0)}, 0.0001f), nib, 1));
}

TEST(Stamps, AnUnusableAspectCountsAsSquare) {
    const auto stroke = strokeOf(DrawingTool::pencil, {at(0.1f, 0.1f), at(0.3f, 0.4f)});
    const auto square = Stamps::along(stroke, pencil(), 1);
    for (float aspect : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(Stamps::along(stroke, pencil(), aspect), square);
    }
}
