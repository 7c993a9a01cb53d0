#include "OrviCore/Render/StrokeRenderer.h"

#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Render/Brushes.h"
#include "OrviCore/Render/PaperGrain.h"
#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace orvi;
using namespace orvi::testing;

namespace {

Stroke strokeOf(DrawingTool tool, uint32_t version, std::vector<NormalizedPoint> points, float width = 0.02f,
                uint32_t argb = 0xFF2050C0u) {
    Stroke stroke;
    stroke.strokeID = "s";
    stroke.tool = tool;
    stroke.colorARGB = argb;
    stroke.width = width;
    stroke.brushVersion = version;
    stroke.points = std::move(points);
    return stroke;
}

// A wave across the canvas with a steady time step.
std::vector<NormalizedPoint> wave() {
    std::vector<NormalizedPoint> points;
    for (int i = 0; i <= 40; ++i) {
        const float t = static_cast<float>(i) / 40;
        points.push_back(
            {0.1f + 0.8f * t, 0.5f + 0.2f * std::sin(t * 6.2832f), 0.5f, static_cast<uint32_t>(i * 16)});
    }
    return points;
}

PixelSurface canvas(int side = 200) {
    return *PixelSurface::make(side, side);
}

int paintedPixels(const PixelSurface& surface) {
    int count = 0;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            count += surface.pixel(x, y) != 0;
        }
    }
    return count;
}

std::string toolName(DrawingTool tool) {
    return std::to_string(static_cast<int>(tool));
}

} // namespace

TEST(StrokeRendererTest, LayerAlpha) {
    BrushSpec spec = Brushes::current(DrawingTool::pen);
    spec.opacity = 0.5f;
    const Stroke stroke = strokeOf(DrawingTool::pen, 1, {}, 0.02f, 0xFF000000u);
    EXPECT_EQ(StrokeRenderer::layerAlpha(spec, stroke, std::nullopt), 128);
    EXPECT_EQ(StrokeRenderer::layerAlpha(spec, stroke, 0x10FFFFFFu), 255);
    spec.opacity = 2;
    EXPECT_EQ(StrokeRenderer::layerAlpha(spec, stroke, std::nullopt), 255);
    spec.opacity = 0.4f;
    EXPECT_EQ(
        StrokeRenderer::layerAlpha(spec, strokeOf(DrawingTool::pen, 1, {}, 0.02f, 0x80000000u), std::nullopt),
        51); // floor(0.4 × 128 / 255 × 255 + 0.5)
}

TEST(StrokeRendererTest, EmptyAndSinglePointPlainLines) {
    PixelSurface empty = canvas();
    DrawingContext emptyContext(empty);
    StrokeRenderer::paint(emptyContext, strokeOf(DrawingTool::pen, 1, {}), 200, 200);
    EXPECT_EQ(paintedPixels(empty), 0);

    const BrushSpec pen = Brushes::spec(DrawingTool::pen, 1);
    ASSERT_FALSE(pen.stamp);
    PixelSurface surface = canvas();
    DrawingContext context(surface);
    StrokeRenderer::paint(context, strokeOf(DrawingTool::pen, 1, {{0.5f, 0.5f}}, 0.1f, 0xFFFF0000u), 200,
                          200);
    const double radius = 200 * 0.1 * pen.widthFactor / 2;
    EXPECT_EQ(surface.pixel(100, 100), 0xFFFF0000u);
    EXPECT_EQ(surface.pixel(100, static_cast<int>(100 + radius - 2)), 0xFFFF0000u);
    EXPECT_EQ(surface.pixel(100, static_cast<int>(100 + radius + 2)), 0u);
}

TEST(StrokeRendererTest, HighlighterHasSquareCapsThreeTimesTheWidth) {
    const BrushSpec spec = Brushes::current(DrawingTool::highlighter);
    EXPECT_EQ(spec.cap, BrushCap::square);
    EXPECT_EQ(spec.widthFactor, 3);
    PixelSurface surface = canvas();
    DrawingContext context(surface);
    StrokeRenderer::paint(
        context, strokeOf(DrawingTool::highlighter, spec.version, {{0.3f, 0.5f}, {0.7f, 0.5f}}, 0.02f), 200,
        200);
    // Half the 12-pixel width beyond each end, square at the corner.
    EXPECT_NE(surface.pixel(56, 95), 0u);
    EXPECT_EQ(surface.pixel(52, 95), 0u);
    EXPECT_EQ(surface.pixel(100, 110), 0u);
}

TEST(StrokeRendererTest, TipMaskFadesFromItsHardness) {
    const auto mask = StrokeRenderer::tipMask(0.5f);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask, StrokeRenderer::tipMask(0.5f));
    EXPECT_EQ(mask->width(), 256);
    EXPECT_EQ(mask->format(), PixelFormat::a8);
    EXPECT_EQ(mask->pixel(128, 128) >> 24, 255u);
    EXPECT_EQ(mask->pixel(128 + 60, 128) >> 24, 255u);
    EXPECT_NEAR(static_cast<int>(mask->pixel(128 + 96, 128) >> 24), 128, 8);
    EXPECT_EQ(mask->pixel(0, 0), 0u);
}

TEST(GrainMaskTest, PixelsFollowTheHashAndTheSeventhEvictsTheFirst) {
    const GrainSpec grain{0.01f, 0.4f, 0.3f};
    const GrainMask::Key first{grain, 9, 7};
    const auto image = GrainMask::image(first);
    ASSERT_TRUE(image);
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 9; ++c) {
            const uint32_t byte = PaperGrain::value(c, r) < 0.4f ? 77u : 255u; // floor(0.3 × 255 + 0.5)
            EXPECT_EQ(image->pixel(c, r), byte * 0x01010101u);
        }
    }
    for (int64_t n = 1; n <= 5; ++n) {
        ASSERT_TRUE(GrainMask::image({grain, 9 + n, 7}));
    }
    EXPECT_EQ(GrainMask::image(first), image); // a hit does not refresh it
    ASSERT_TRUE(GrainMask::image({grain, 20, 7}));
    EXPECT_NE(GrainMask::image(first), image);
}

TEST(StrokeRendererTest, EveryToolAndVersionRendersTheSameTwice) {
    for (const DrawingTool tool : allDrawingTools) {
        for (const BrushSpec& spec : Brushes::versions(tool)) {
            const Stroke stroke = strokeOf(tool, spec.version, wave(), 0.03f);
            PixelSurface first = canvas();
            PixelSurface second = canvas();
            {
                DrawingContext context(first);
                StrokeRenderer::paint(context, stroke, 200, 200);
            }
            {
                DrawingContext context(second);
                StrokeRenderer::paint(context, stroke, 200, 200);
            }
            const std::string name = "stroke-" + toolName(tool) + "-v" + std::to_string(spec.version);
            EXPECT_TRUE(std::equal(first.bytes().begin(), first.bytes().end(), second.bytes().begin()))
                << name;
            if (spec.paint == BrushPaint::nothing) {
                EXPECT_EQ(paintedPixels(first), 0) << name;
            } else {
                EXPECT_GT(paintedPixels(first), 500) << name;
            }
            writeForViewing(first, name);
        }
    }
}

TEST(StrokeRendererTest, OverrideColourDrawsAnOpaqueFlatFootprint) {
    for (const DrawingTool tool :
         {DrawingTool::glitter, DrawingTool::watercolour, DrawingTool::neon, DrawingTool::crayon}) {
        const Stroke stroke = strokeOf(tool, Brushes::current(tool).version, wave(), 0.03f, 0x80FF0000u);
        PixelSurface surface = canvas();
        DrawingContext context(surface);
        StrokeRenderer::paint(context, stroke, 200, 200, 0xFF000000u);
        uint32_t strongest = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                const uint32_t pixel = surface.pixel(x, y);
                EXPECT_EQ(pixel & 0x00FFFFFFu, 0u) << toolName(tool);
                strongest = std::max(strongest, alphaOf(pixel));
            }
        }
        // The half-transparent stroke colour and the layer alpha do not show through.
        EXPECT_GE(strongest, 250u) << toolName(tool);
    }
}

TEST(StrokeRendererTest, GlitterFlakesTakeTheGlitterColoursInTurn) {
    const BrushSpec spec = Brushes::current(DrawingTool::glitter);
    ASSERT_TRUE(spec.sparkle);
    Stroke stroke = strokeOf(DrawingTool::glitter, spec.version, wave(), 0.03f, 0xFFFF0000u);
    stroke.glitterColors = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    const std::vector<Stamp> stamps = Stamps::along(stroke, spec, 1);
    SparkleSpec noGlints = *spec.sparkle; // a glint would whiten the flake's centre
    noGlints.glint = 0;
    ASSERT_GT(stamps.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        PixelSurface surface = canvas();
        DrawingContext context(surface);
        StrokeRenderer::press(context, *spec.stamp, stamps, stroke.colorARGB, 200, 200,
                              StrokeRenderer::StampRange{i, i + 1}, std::nullopt, spec.sparkle, false,
                              stroke.glitterColors);
        const int cx = static_cast<int>(200 * stamps[i].x);
        const int cy = static_cast<int>(200 * stamps[i].y);
        // Untinted flakes keep the given colour.
        EXPECT_EQ(surface.pixel(cx, cy) & 0x00FFFFFFu, redOf(surface.pixel(cx, cy)) << 16);
        PixelSurface tinted = canvas();
        DrawingContext tintedContext(tinted);
        StrokeRenderer::press(tintedContext, *spec.stamp, stamps, stroke.colorARGB, 200, 200,
                              StrokeRenderer::StampRange{i, i + 1}, std::nullopt, noGlints, true,
                              stroke.glitterColors);
        const uint32_t expected = spec.sparkle->flakeARGB(stroke.glitterColors[i], static_cast<int64_t>(i));
        EXPECT_TRUE(near(straight(tinted.pixel(cx, cy)) | 0xFF000000u, expected | 0xFF000000u, 40)) << i;
    }
}
