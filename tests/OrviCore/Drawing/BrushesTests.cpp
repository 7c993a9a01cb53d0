#include "OrviCore/Drawing/BrushColour.h"
#include "OrviCore/Drawing/BrushRecipe.h"
#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Drawing/PaperGrain.h"
#include "OrviCore/Drawing/Stroke.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace orvi;

TEST(Brushes, EveryToolHasGaplessVersions) {
    const std::map<DrawingTool, uint32_t> newest{
        {DrawingTool::brush, 3},       {DrawingTool::eraser, 1},      {DrawingTool::pen, 1},
        {DrawingTool::highlighter, 4}, {DrawingTool::fill, 1},        {DrawingTool::pencil, 2},
        {DrawingTool::marker, 1},      {DrawingTool::airbrush, 1},    {DrawingTool::calligraphy, 1},
        {DrawingTool::crayon, 1},      {DrawingTool::neon, 1},        {DrawingTool::chalk, 1},
        {DrawingTool::rainbow, 1},     {DrawingTool::watercolour, 1}, {DrawingTool::glitter, 4},
    };
    for (DrawingTool tool : allDrawingTools) {
        const auto& versions = Brushes::versions(tool);
        ASSERT_EQ(versions.size(), newest.at(tool)) << rawValue(tool);
        for (uint32_t k = 0; k < versions.size(); ++k) {
            EXPECT_EQ(versions[k].tool, tool);
            EXPECT_EQ(versions[k].version, k + 1);
        }
        EXPECT_EQ(Brushes::current(tool).version, newest.at(tool));
    }
}

TEST(Brushes, SpecLooksUpTheNewestVersionNotAbove) {
    EXPECT_EQ(Brushes::spec(DrawingTool::brush, 0).version, 1u);
    EXPECT_EQ(Brushes::spec(DrawingTool::brush, 2).version, 2u);
    EXPECT_EQ(Brushes::spec(DrawingTool::brush, 7).version, 3u);
    for (uint32_t version : {0u, 1u, 9u, 4294967295u}) {
        EXPECT_EQ(Brushes::spec(DrawingTool::pen, version), Brushes::versions(DrawingTool::pen)[0]);
    }
}

TEST(Brushes, TableValues) {
    const auto& highlighter = Brushes::current(DrawingTool::highlighter);
    EXPECT_EQ(highlighter.paint, BrushPaint::line);
    EXPECT_FALSE(highlighter.stamp);
    EXPECT_EQ(highlighter.opacity, 1);
    EXPECT_EQ(highlighter.defaultOpacity, 0.35f);
    EXPECT_EQ(highlighter.cap, BrushCap::square);
    EXPECT_EQ(highlighter.smoothing, Smoothing{16});
    EXPECT_EQ(highlighter.renderedWidth(0.0245f), 0.0245f * 3);
    EXPECT_NEAR(highlighter.renderedWidth(0.0245f), 0.0735f, 1e-7);
    BrushSpec second = highlighter;
    second.version = 2;
    EXPECT_EQ(Brushes::spec(DrawingTool::highlighter, 2), second);
    EXPECT_TRUE(Brushes::spec(DrawingTool::highlighter, 3).stamp->followsStroke);

    EXPECT_EQ(Brushes::current(DrawingTool::eraser).paint, BrushPaint::nothing);
    EXPECT_EQ(Brushes::current(DrawingTool::eraser).smoothing, std::nullopt);
    EXPECT_EQ(Brushes::current(DrawingTool::fill).paint, BrushPaint::wholeCanvas);
    EXPECT_EQ(Brushes::spec(DrawingTool::brush, 1).stamp, std::nullopt);
    EXPECT_EQ(Brushes::current(DrawingTool::brush).dynamics,
              (DynamicsSpec{0.45f, 1.6f, 1, 1, 2, SpeedResponse::fastIsHeavy, 70, 0.35f}));
    EXPECT_EQ(Brushes::spec(DrawingTool::pencil, 1).opacity, 0.9f);
    EXPECT_EQ(Brushes::current(DrawingTool::pencil).defaultOpacity, 0.9f);
    EXPECT_EQ(Brushes::current(DrawingTool::pencil).stamp->angleJitterDegrees, 180);
    EXPECT_EQ(Brushes::current(DrawingTool::neon).core, (CoreSpec{0.28f, 0.7f}));
    EXPECT_EQ(Brushes::current(DrawingTool::neon).widthFactor, 2.5f);
    EXPECT_EQ(Brushes::current(DrawingTool::rainbow).hueCycle, 0.6f);
    EXPECT_EQ(Brushes::current(DrawingTool::watercolour).wetEdge, (WetEdgeSpec{0.65f, 0.5f}));
    EXPECT_EQ(Brushes::current(DrawingTool::crayon).grain, (GrainSpec{0.0035f, 0.32f, 0.15f}));
    EXPECT_EQ(Brushes::current(DrawingTool::calligraphy).stamp->angleDegrees, -45);
    EXPECT_EQ(Brushes::current(DrawingTool::glitter).sparkle, (SparkleSpec{0.3f, 0.25f, 1, 0, 0.1f}));
    // Identical parameters stay distinct versions.
    BrushSpec first = Brushes::spec(DrawingTool::glitter, 1);
    first.version = 2;
    EXPECT_EQ(first, Brushes::spec(DrawingTool::glitter, 2));
}

TEST(Brushes, Offered) {
    const auto& offered = Brushes::offered();
    ASSERT_EQ(offered.size(), 14u);
    EXPECT_EQ(offered.front(), DrawingTool::pen);
    EXPECT_EQ(offered.back(), DrawingTool::eraser);
    EXPECT_EQ(std::ranges::count(offered, DrawingTool::marker), 0);
}

TEST(BrushSpec, RenderedColour) {
    const BrushSpec translucent = Brushes::spec(DrawingTool::highlighter, 1);
    EXPECT_EQ(translucent.renderedARGB(0xFF123456), 0x59123456u); // 89
    EXPECT_EQ(translucent.renderedARGB(0x00123456), 0x00123456u);
    const BrushSpec opaque = Brushes::current(DrawingTool::pen);
    EXPECT_EQ(opaque.renderedARGB(0x00123456), 0x00123456u);
    EXPECT_EQ(opaque.renderedARGB(0x80123456), 0x80123456u);
}

TEST(BrushSpec, DynamicsAreUnclamped) {
    const DynamicsSpec pencil = Brushes::current(DrawingTool::pencil).dynamics;
    EXPECT_FLOAT_EQ(pencil.size(0.5f), 0.95f);
    EXPECT_FLOAT_EQ(pencil.flow(2), 1.5f);
    EXPECT_EQ(DynamicsSpec::none.size(0.3f), 1);
}

TEST(PaperGrain, PinnedValues) {
    const struct {
        int64_t column, row;
        uint32_t value24; // the value times 2^24
    } cases[] = {
        {0, 0, 0},
        {1, 0, 546213},
        {0, 1, 13146237},
        {7, 24301, 12273098},
        {-1, 5, 3353360},
        {123456, -98765, 10547109},
        {4294967299, 4, 5821231}, // only the low 32 bits count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PaperGrain::value(c.column, c.row), c.value24 * 0x1p-24f) << c.column << "," << c.row;
    }
    for (int64_t i = 0; i < 2000; ++i) {
        const float v = PaperGrain::value(i * 7919, -i);
        EXPECT_TRUE(v >= 0 && v < 1);
    }
}

TEST(GrainSpec, AlphaAndHash) {
    const GrainSpec grain{0.005f, 0.4f, 0.05f};
    EXPECT_EQ(grain.alpha(1, 0), 0.05f); // 0.033 is a hole
    EXPECT_EQ(grain.alpha(0, 1), 1);     // 0.78 is not
    EXPECT_EQ(std::hash<GrainSpec>{}(GrainSpec{-0.0f, 0.4f, 0.05f}),
              std::hash<GrainSpec>{}(GrainSpec{0.0f, 0.4f, 0.05f}));
    std::unordered_set<GrainSpec> set{grain, grain, GrainSpec{0.004f, 0.3f, 0.8f}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(SparkleSpec, FlakesAndGlints) {
    const SparkleSpec noGlint = *Brushes::spec(DrawingTool::glitter, 3).sparkle;
    for (int64_t i = 0; i < 500; ++i) {
        EXPECT_FALSE(noGlint.glints(i));
    }
    const SparkleSpec sparkle = *Brushes::current(DrawingTool::glitter).sparkle;
    int glinting = 0;
    for (int64_t i = 0; i < 1000; ++i) {
        glinting += sparkle.glints(i) ? 1 : 0;
        EXPECT_EQ(sparkle.glints(i), PaperGrain::value(i, SparkleSpec::glintRow) < 0.1f);
    }
    EXPECT_GT(glinting, 50);
    EXPECT_LT(glinting, 150);
    // Flake 7 uses the value of column 7, row 24301: about 0.73, a light flake.
    const float light = (12273098 * 0x1p-24f - 0.3f) / 0.7f;
    EXPECT_EQ(sparkle.flakeARGB(0x00808080, 7), BrushColour::towardWhite(0xFF808080, light * light * 1));
    EXPECT_EQ(sparkle.flakeARGB(0x00808080, 7) >> 24, 0xFFu);
    // Flake 1 uses about 0.061, a dark flake.
    const float dark = (1 - 1025064 * 0x1p-24f / 0.3f) * 0.25f;
    EXPECT_EQ(sparkle.flakeARGB(0x10FF8040, 1), BrushColour::towardBlack(0xFFFF8040, dark));
}

TEST(BrushColour, Shading) {
    EXPECT_EQ(BrushColour::towardBlack(0x00FF8040, 0.5f), 0xFF804020u);
    EXPECT_EQ(BrushColour::towardWhite(0x00000000, 0.5f), 0xFF808080u);
    EXPECT_EQ(BrushColour::towardWhite(0xFF102030, 2), 0xFFFFFFFFu);
    EXPECT_EQ(BrushColour::saturationOf(0xFF000000), 0);
    EXPECT_EQ(BrushColour::saturationOf(0xFFFF8000), 1);
    EXPECT_FLOAT_EQ(BrushColour::hueOf(0xFF00FFFF), 180);
    EXPECT_FLOAT_EQ(BrushColour::hueOf(0xFFFF00FF), 300);
    EXPECT_EQ(BrushColour::hueOf(0xFF777777), 0);
    EXPECT_EQ(BrushColour::hsv(360, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(BrushColour::hsv(120, 1, 1), 0xFF00FF00u);
    EXPECT_EQ(BrushColour::hsv(-30, 1, 1), 0xFFFF0000u); // sectors below 0 count as sector 0
}

TEST(BrushColour, Rainbow) {
    // A grey starts at red; half a cycle along gives the opposite hue.
    EXPECT_EQ(BrushColour::rainbow(0xFF808080, 0, 0.6f), BrushColour::hsv(0, 0.8f, 0.95f));
    EXPECT_EQ(BrushColour::rainbow(0xFF808080, 0.3f, 0.6f), BrushColour::hsv(180, 0.8f, 0.95f));
    EXPECT_EQ(BrushColour::rainbow(0xFF00FF00, 0.3f, 0.6f), BrushColour::hsv(300, 0.8f, 0.95f));
    EXPECT_EQ(BrushColour::rainbow(0xFF00FF00, 0.6f, 0.6f), BrushColour::hsv(120, 0.8f, 0.95f));
    EXPECT_EQ(BrushColour::rainbow(0xFF00FF00, 0.3f, 0), BrushColour::hsv(120, 0.8f, 0.95f));
}

TEST(BrushRecipe, BaseVersionAndStampRules) {
    EXPECT_FALSE(BrushRecipe::make("soft", 1, "PENCIL", 3, {}));
    EXPECT_TRUE(BrushRecipe::make("soft", 1, "PENCIL", 2, {}));
    EXPECT_FALSE(BrushRecipe::make("soft", 1, "PEN", 0, {}));
    EXPECT_FALSE(BrushRecipe::make("soft", 1, "PEN", 1, {{"stampFlow", 0.5f}}));
    EXPECT_FALSE(BrushRecipe::make("soft", 1, "BRUSH", 1, {{"stampFlow", 0.5f}}));
    EXPECT_TRUE(BrushRecipe::make("soft", 1, "BRUSH", 2, {{"stampFlow", 0.5f}}));
}

TEST(BrushRecipe, Resolve) {
    const auto pen = BrushRecipe::make("wide", 1, "PEN", 1, {{"widthFactor", 2}});
    BrushSpec widePen = Brushes::current(DrawingTool::pen);
    widePen.widthFactor = 2;
    EXPECT_EQ(pen->resolve(), widePen);

    const auto pencil = BrushRecipe::make("soft", 4, "PENCIL", 1,
                                          {{"opacity", 0.5f},
                                           {"defaultOpacity", 0.25f},
                                           {"defaultWidth", 0.05f},
                                           {"stampSpacing", 1.5f},
                                           {"stampFlow", 0.2f},
                                           {"stampHardness", 0.1f},
                                           {"stampRoundness", 0.3f},
                                           {"stampAngle", -20},
                                           {"stampScatter", 1.1f},
                                           {"stampAngleJitter", 10},
                                           {"stampSizeJitter", 0.9f},
                                           {"stampFlowJitter", 0.8f}});
    BrushSpec expected = Brushes::spec(DrawingTool::pencil, 1);
    expected.opacity = 0.5f;
    expected.defaultOpacity = 0.25f;
    expected.defaultWidth = 0.05f;
    expected.stamp =
        ProceduralStamp{1.5f, 0.2f, StampTip::round, 0.1f, 0.3f, -20, false, 1.1f, 10, 0.9f, 0.8f};
    EXPECT_EQ(pencil->resolve(), expected);
    EXPECT_EQ(pencil->resolve().version, 1u);
}

TEST(Brushes, StrokeBrushFollowsItsRecipe) {
    auto stroke = Stroke::make("s", "u", "d", DrawingTool::brush, 0xFF000000, 0.01f, {}, 2, {}, std::nullopt);
    ASSERT_TRUE(stroke);
    EXPECT_EQ(Brushes::brush(*stroke), Brushes::spec(DrawingTool::brush, 2));
    const auto recipe = BrushRecipe::make("big", 1, "BRUSH", 2, {{"widthFactor", 3}});
    auto drawn = Stroke::make("s", "u", "d", DrawingTool::brush, 0xFF000000, 0.01f, {}, 2, {}, recipe);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(Brushes::brush(*drawn).widthFactor, 3);
}
