#include "OrviCore/Render/StrokeRenderer.h"

#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Drawing/PaperGrain.h"
#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Stamps/StrokeNoise.h"
#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

PixelSurface squareSurface(int side = 200) {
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

// One stamp of `tip` at (x, y) on a 200-pixel canvas, in opaque black.
PixelSurface pressed(const ProceduralStamp& tip, float x, float y, float size) {
    PixelSurface surface = squareSurface();
    DrawingContext context(surface);
    const Stamp stamp{x, y, size, 0, 1, 0};
    StrokeRenderer::press(context, tip, std::span(&stamp, 1), 0xFF000000u, 200, 200, std::nullopt,
                          std::nullopt, std::nullopt, false, {});
    return surface;
}

// An opaque layer of 0xFF2050C0 (or an empty one) with the finishing effects of `spec` over it.
PixelSurface finished(const BrushSpec& spec, const Stroke& stroke, std::span<const Stamp> stamps = {},
                      std::optional<uint32_t> override = std::nullopt, bool prefilled = true) {
    PixelSurface surface = squareSurface();
    DrawingContext context(surface);
    if (prefilled) {
        context.setFillColour(RGBA::fromARGB(0xFF2050C0u));
        context.fillRect({0, 0, 200, 200});
    }
    StrokeRenderer::finish(context, spec, stroke, 200, 200, stamps, override);
    return surface;
}

// FNV-1a of every byte of the surface.
uint64_t hashOf(const PixelSurface& surface) {
    uint64_t hash = 14695981039346656037u;
    for (const uint8_t byte : surface.bytes()) {
        hash = (hash ^ byte) * 1099511628211u;
    }
    return hash;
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
    PixelSurface empty = squareSurface();
    DrawingContext emptyContext(empty);
    StrokeRenderer::paint(emptyContext, strokeOf(DrawingTool::pen, 1, {}), 200, 200);
    EXPECT_EQ(paintedPixels(empty), 0);

    const BrushSpec pen = Brushes::spec(DrawingTool::pen, 1);
    ASSERT_FALSE(pen.stamp);
    PixelSurface surface = squareSurface();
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
    PixelSurface surface = squareSurface();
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
    // The masks kept are the process's: other tests' go first, pushed out by as many of this one's.
    for (int64_t n = 0; n < int64_t(GrainMask::capacity); ++n) {
        ASSERT_TRUE(GrainMask::image({GrainSpec{0.02f, 0.5f, 0.2f}, 30 + n, 3}));
    }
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

// Every tool and version: drawn alike twice, never more opaque than its layer or line colour allows,
// and in the stroke's own colour wherever no brush effect changes it.
TEST(StrokeRendererTest, EveryToolAndVersion) {
    constexpr uint32_t argb = 0xFF2050C0u;
    for (const DrawingTool tool : allDrawingTools) {
        for (const BrushSpec& spec : Brushes::versions(tool)) {
            const Stroke stroke = strokeOf(tool, spec.version, wave(), 0.03f, argb);
            PixelSurface first = squareSurface();
            PixelSurface second = squareSurface();
            {
                DrawingContext context(first);
                StrokeRenderer::paint(context, stroke, 200, 200);
            }
            {
                DrawingContext context(second);
                StrokeRenderer::paint(context, stroke, 200, 200);
            }
            const std::string name = "stroke-" + toolName(tool) + "-v" + std::to_string(spec.version);
            writeForViewing(first, name);
            EXPECT_TRUE(std::equal(first.bytes().begin(), first.bytes().end(), second.bytes().begin()))
                << name;
            if (spec.paint == BrushPaint::nothing) {
                EXPECT_EQ(paintedPixels(first), 0) << name;
                continue;
            }
            if (spec.paint == BrushPaint::wholeCanvas) {
                EXPECT_EQ(first.pixel(0, 0), spec.renderedARGB(argb)) << name;
                EXPECT_EQ(first.pixel(199, 199), spec.renderedARGB(argb)) << name;
                continue;
            }
            EXPECT_GT(paintedPixels(first), 500) << name;
            const uint32_t top = spec.stamp ? StrokeRenderer::layerAlpha(spec, stroke, std::nullopt)
                                            : alphaOf(spec.renderedARGB(argb));
            const bool ownColour = !spec.hueCycle && !spec.sparkle && !spec.core;
            uint32_t strongest = 0;
            int offColour = 0;
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 200; ++x) {
                    const uint32_t pixel = first.pixel(x, y);
                    strongest = std::max(strongest, alphaOf(pixel));
                    // Faint pixels are left out: eight-bit premultiplied colour drifts there.
                    offColour += ownColour && alphaOf(pixel) >= 128 &&
                                 !near(straight(pixel) & 0x00FFFFFFu, argb & 0x00FFFFFFu, 10);
                }
            }
            EXPECT_LE(strongest, top + 1) << name;
            EXPECT_EQ(offColour, 0) << name;
        }
    }
}

// Overlapping stamps build up inside the stroke's layer; the layer's alpha applies once.
TEST(StrokeRendererTest, LayerAlphaCapsOverlappingStamps) {
    const BrushSpec& marker = Brushes::current(DrawingTool::marker);
    for (const uint32_t argb : {0xFF2050C0u, 0x802050C0u}) {
        const Stroke stroke = strokeOf(DrawingTool::marker, marker.version, wave(), 0.04f, argb);
        const uint32_t layer = StrokeRenderer::layerAlpha(marker, stroke, std::nullopt);
        PixelSurface surface = squareSurface();
        DrawingContext context(surface);
        StrokeRenderer::paint(context, stroke, 200, 200);
        const auto& middle = stroke.points[20];
        const uint32_t inside =
            surface.pixel(static_cast<int>(200 * middle.x), static_cast<int>(200 * middle.y));
        EXPECT_NEAR(static_cast<int>(alphaOf(inside)), static_cast<int>(layer), 1) << std::hex << argb;
    }
}

TEST(StrokeRendererTest, StampsOfEveryTipShape) {
    const ProceduralStamp hard{0.1f, 1, StampTip::round, 1, 1, 0, false, 0, 0, 0, 0};
    const float centre = 100.5f / 200; // of pixel (100, 100)
    // A 40-pixel disc: full inside, clear outside, anti-aliased in between.
    const PixelSurface disc = pressed(hard, centre, centre, 0.2f);
    EXPECT_EQ(alphaOf(disc.pixel(100, 100)), 255u);
    EXPECT_EQ(alphaOf(disc.pixel(100 + 18, 100)), 255u);
    EXPECT_NEAR(static_cast<int>(alphaOf(disc.pixel(100 + 20, 100))), 128, 16);
    EXPECT_EQ(alphaOf(disc.pixel(100 + 21, 100)), 0u);
    EXPECT_EQ(alphaOf(disc.pixel(100 + 15, 100 + 15)), 0u); // the square's corner stays clear

    // The square tip fills its corners; turned 45 degrees, a corner points along x.
    ProceduralStamp square = hard;
    square.tip = StampTip::square;
    EXPECT_EQ(alphaOf(pressed(square, centre, centre, 0.2f).pixel(100 + 18, 100 + 18)), 255u);
    square.angleDegrees = 45;
    PixelSurface turned = squareSurface();
    {
        DrawingContext context(turned);
        const Stamp stamp{centre, centre, 0.2f, 45, 1, 0};
        StrokeRenderer::press(context, square, std::span(&stamp, 1), 0xFF000000u, 200, 200, std::nullopt,
                              std::nullopt, std::nullopt, false, {});
    }
    EXPECT_EQ(alphaOf(turned.pixel(100 + 26, 100)), 255u);
    EXPECT_EQ(alphaOf(turned.pixel(100 + 17, 100 + 17)), 0u);

    // Roundness squashes the disc after turning it.
    ProceduralStamp flat = hard;
    flat.roundness = 0.25f;
    const PixelSurface ellipse = pressed(flat, centre, centre, 0.2f);
    EXPECT_EQ(alphaOf(ellipse.pixel(100 + 18, 100)), 255u);
    EXPECT_EQ(alphaOf(ellipse.pixel(100, 100 + 7)), 0u);

    // A soft tip is solid out to its hardness and fades to nothing at the rim.
    ProceduralStamp soft = hard;
    soft.hardness = 0.5f;
    const PixelSurface fading = pressed(soft, centre, centre, 0.2f);
    EXPECT_EQ(alphaOf(fading.pixel(100, 100)), 255u);
    EXPECT_GE(alphaOf(fading.pixel(100 + 8, 100)), 250u);
    EXPECT_NEAR(static_cast<int>(alphaOf(fading.pixel(100 + 15, 100))), 128, 24);
    EXPECT_LE(alphaOf(fading.pixel(100 + 20, 100)), 8u);
    uint32_t previous = 255;
    for (int x = 100; x < 122; ++x) {
        EXPECT_LE(alphaOf(fading.pixel(x, 100)), previous) << x;
        previous = alphaOf(fading.pixel(x, 100));
    }
}

TEST(StrokeRendererTest, StampRadiusHasAFloorOfHalfAPixel) {
    const ProceduralStamp hard{0.1f, 1, StampTip::round, 1, 1, 0, false, 0, 0, 0, 0};
    // Far below a pixel, yet drawn as a disc of one pixel across: about π / 4 of the pixel.
    const PixelSurface dot = pressed(hard, 100.5f / 200, 100.5f / 200, 0.00001f);
    EXPECT_NEAR(static_cast<int>(alphaOf(dot.pixel(100, 100))), 200, 40);
    EXPECT_EQ(dot.pixel(101, 100), 0u);
    EXPECT_EQ(paintedPixels(dot), 1);
}

TEST(StrokeRendererTest, SkippedStampsKeepTheirIndex) {
    const BrushSpec spec = Brushes::current(DrawingTool::glitter);
    SparkleSpec noGlints = *spec.sparkle;
    noGlints.glint = 0;
    const std::vector<uint32_t> colours{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    // The first stamp's alpha rounds to 0; the second still takes the second colour.
    const std::vector<Stamp> stamps{{0.3f, 0.5f, 0.1f, 0, 0.001f, 0}, {0.7f, 0.5f, 0.1f, 0, 1, 0.1f}};
    PixelSurface surface = squareSurface();
    DrawingContext context(surface);
    StrokeRenderer::press(context, *spec.stamp, stamps, 0xFFFF0000u, 200, 200, std::nullopt, std::nullopt,
                          noGlints, true, colours);
    EXPECT_EQ(surface.pixel(60, 100), 0u);
    EXPECT_TRUE(near(straight(surface.pixel(140, 100)), noGlints.flakeARGB(colours[1], 1), 2));
}

TEST(StrokeRendererFinishTest, GlitterBaseLineAlphaByVersion) {
    for (const BrushSpec& spec : Brushes::versions(DrawingTool::glitter)) {
        const Stroke stroke =
            strokeOf(DrawingTool::glitter, spec.version, {{0.2f, 0.5f}, {0.8f, 0.5f}}, 0.05f, 0xFF2050C0u);
        const uint32_t expected = spec.version <= 2 ? 46 : 0; // floor(0.18 × 255 + 0.5)
        const PixelSurface line = finished(spec, stroke, {}, std::nullopt, false);
        EXPECT_EQ(alphaOf(line.pixel(100, 100)), expected) << spec.version;
        if (expected) {
            EXPECT_TRUE(near(straight(line.pixel(100, 100)), 0x2E2050C0u, 6)) << spec.version;
        }
        EXPECT_EQ(line.pixel(100, 110), 0u) << spec.version; // beyond the 10-pixel line
        // With an override colour the line is opaque.
        EXPECT_EQ(finished(spec, stroke, {}, 0xFF000000u, false).pixel(100, 100), 0xFF000000u)
            << spec.version;
    }
}

TEST(StrokeRendererFinishTest, WetEdgeLightensEachStampsInside) {
    BrushSpec spec = Brushes::current(DrawingTool::watercolour);
    ASSERT_TRUE(spec.wetEdge);
    spec.grain.reset();
    const Stroke stroke = strokeOf(DrawingTool::watercolour, spec.version, {}, 0.1f);
    // A 40-pixel stamp loses alpha inside the middle 26 pixels (inset 0.65) down to the interior share.
    const Stamp stamp{0.5f, 0.5f, 0.2f, 0, 1, 0};
    const PixelSurface wet = finished(spec, stroke, std::span(&stamp, 1));
    const auto interior = static_cast<int>(255 * spec.wetEdge->interior);
    EXPECT_NEAR(static_cast<int>(alphaOf(wet.pixel(100, 100))), interior, 2);
    EXPECT_NEAR(static_cast<int>(alphaOf(wet.pixel(100 + 9, 100))), interior, 2);
    EXPECT_EQ(alphaOf(wet.pixel(100 + 16, 100)), 255u);
    EXPECT_TRUE(near(straight(wet.pixel(100, 100)) | 0xFF000000u, 0xFF2050C0u, 2));
    // No wet edge with an override colour.
    EXPECT_EQ(alphaOf(finished(spec, stroke, std::span(&stamp, 1), 0xFF000000u).pixel(100, 100)), 255u);
}

TEST(StrokeRendererFinishTest, GrainHolesBelongToTheCanvasPosition) {
    BrushSpec spec = Brushes::current(DrawingTool::chalk);
    spec.grain = GrainSpec{0.1f, 0.4f, 0.3f}; // 20-pixel cells on the 200-pixel canvas
    const Stroke stroke = strokeOf(DrawingTool::chalk, spec.version, {}, 0.1f);
    const PixelSurface grainy = finished(spec, stroke);
    int holes = 0;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            const bool hole = PaperGrain::value(c, r) < 0.4f;
            holes += hole;
            const uint32_t expected = hole ? 77 : 255; // floor(0.3 × 255 + 0.5)
            // Near the cell's middle, where the smoothly scaled grain is nearly its own value.
            EXPECT_NEAR(static_cast<int>(alphaOf(grainy.pixel(20 * c + 9, 20 * r + 9))), expected, 14)
                << c << "," << r;
        }
    }
    EXPECT_GT(holes, 20);
    EXPECT_LT(holes, 60);
    EXPECT_EQ(alphaOf(finished(spec, stroke, {}, 0xFF000000u).pixel(0, 0)), 255u);
}

TEST(StrokeRendererTest, OverrideColourDrawsAnOpaqueFlatFootprint) {
    for (const DrawingTool tool :
         {DrawingTool::glitter, DrawingTool::watercolour, DrawingTool::neon, DrawingTool::crayon}) {
        const Stroke stroke = strokeOf(tool, Brushes::current(tool).version, wave(), 0.03f, 0x80FF0000u);
        PixelSurface surface = squareSurface();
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
        PixelSurface surface = squareSurface();
        DrawingContext context(surface);
        StrokeRenderer::press(context, *spec.stamp, stamps, stroke.colorARGB, 200, 200,
                              StrokeRenderer::StampRange{i, i + 1}, std::nullopt, spec.sparkle, false,
                              stroke.glitterColors);
        const int cx = static_cast<int>(200 * stamps[i].x);
        const int cy = static_cast<int>(200 * stamps[i].y);
        // Untinted flakes keep the given colour.
        EXPECT_EQ(surface.pixel(cx, cy) & 0x00FFFFFFu, redOf(surface.pixel(cx, cy)) << 16);
        PixelSurface tinted = squareSurface();
        DrawingContext tintedContext(tinted);
        StrokeRenderer::press(tintedContext, *spec.stamp, stamps, stroke.colorARGB, 200, 200,
                              StrokeRenderer::StampRange{i, i + 1}, std::nullopt, noGlints, true,
                              stroke.glitterColors);
        const uint32_t expected = spec.sparkle->flakeARGB(stroke.glitterColors[i], static_cast<int64_t>(i));
        EXPECT_TRUE(near(straight(tinted.pixel(cx, cy)) | 0xFF000000u, expected | 0xFF000000u, 40)) << i;
    }
}

// Pressed stamps go straight into pixels where they may; under a global alpha Cairo draws them one
// by one instead. Both give the same shapes.
TEST(StrokeRendererTest, StampsLookAlikeDrawnEitherWay) {
    const float centre = 100.5f / 200;
    const std::vector<Stamp> stamps{{centre, centre, 0.2f, 30, 1, 0},
                                    {centre - 0.3f, centre + 0.2f, 0.15f, 70, 0.6f, 0}};
    for (const ProceduralStamp& tip : {
             ProceduralStamp{0.1f, 1, StampTip::round, 1, 1, 0, false, 0, 0, 0, 0},
             ProceduralStamp{0.1f, 1, StampTip::square, 1, 1, 0, false, 0, 0, 0, 0},
             ProceduralStamp{0.1f, 1, StampTip::round, 1, 0.3f, 0, false, 0, 0, 0, 0},
             ProceduralStamp{0.1f, 1, StampTip::round, 0.4f, 0.7f, 0, false, 0, 0, 0, 0},
         }) {
        PixelSurface straightIn = squareSurface();
        PixelSurface oneByOne = squareSurface();
        {
            DrawingContext context(straightIn);
            StrokeRenderer::press(context, tip, stamps, 0xFF2050C0u, 200, 200, std::nullopt, std::nullopt,
                                  std::nullopt, false, {});
        }
        {
            DrawingContext context(oneByOne);
            context.setAlpha(0.5);
            StrokeRenderer::press(context, tip, stamps, 0xFF2050C0u, 200, 200, std::nullopt, std::nullopt,
                                  std::nullopt, false, {});
        }
        int far = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                const int full = static_cast<int>(alphaOf(straightIn.pixel(x, y)));
                const int half = static_cast<int>(alphaOf(oneByOne.pixel(x, y)));
                far += std::abs(full / 2 - half) > 12;
            }
        }
        EXPECT_LE(far, 0) << static_cast<int>(tip.tip) << " " << tip.roundness << " " << tip.hardness;
    }
}

TEST(StrokeRendererTest, PressedStampsKeepToTheClipAndTheTransform) {
    const ProceduralStamp hard{0.1f, 1, StampTip::round, 1, 1, 0, false, 0, 0, 0, 0};
    const Stamp stamp{0.25f, 0.25f, 0.2f, 0, 1, 0};
    PixelSurface surface = squareSurface();
    DrawingContext context(surface);
    context.scale(2, 2); // the 100-pixel canvas fills the surface
    context.addRect({0, 0, 25, 100});
    context.clipToPath();
    StrokeRenderer::press(context, hard, std::span(&stamp, 1), 0xFF000000u, 100, 100, std::nullopt,
                          std::nullopt, std::nullopt, false, {});
    EXPECT_EQ(surface.pixel(40, 50), 0xFF000000u);
    EXPECT_EQ(surface.pixel(48, 50 + 18), 0xFF000000u); // 20 pixels of radius after scaling
    EXPECT_EQ(surface.pixel(48, 50 + 22), 0u);
    EXPECT_EQ(surface.pixel(52, 50), 0u); // beyond the clip
}

// The exact pixels of stamps of every kind, over nothing and over paint, pinned by a hash so that a
// faster raster cannot shift an anti-aliased rim pixel by a single level unnoticed.
TEST(StrokeRendererTest, StampPixelsStayExactlyAsTheyWere) {
    struct Case {
        const char* name;
        float hardness;
        float roundness;
        StampTip shape;
        Stamp stamp;
        double scale; // of the context about the middle
        double radians;
        uint64_t overNothing;
        uint64_t overPaint;
        uint64_t maskOverNothing; // the same into one-byte masks
        uint64_t maskOverPaint;
    };
    const Case cases[] = {
        {"disc",
         1,
         1,
         StampTip::round,
         {0.503f, 0.497f, 0.21f, 0, 1, 0},
         1,
         0,
         8700451216403346395u,
         11526607352249023485u,
         8118316486366418746u,
         4607140660761208022u},
        {"tiny disc",
         1,
         1,
         StampTip::round,
         {0.3013f, 0.6021f, 0.006f, 0, 0.8f, 0},
         1,
         0,
         10574570512432094448u,
         11680207244483267942u,
         5251086041523748699u,
         6087664701569749183u},
        {"ellipse",
         1,
         0.3f,
         StampTip::round,
         {0.52f, 0.47f, 0.3f, 33, 0.9f, 0},
         1,
         0,
         5625677201337315445u,
         8699225828239272609u,
         15520127798799798823u,
         4977260372233096521u},
        {"soft disc",
         0.4f,
         1,
         StampTip::round,
         {0.49f, 0.511f, 0.25f, 0, 0.7f, 0},
         1,
         0,
         2470202871890289637u,
         6906578967624017225u,
         17539210219485115043u,
         9279056413493405u},
        {"soft ellipse",
         0.6f,
         0.5f,
         StampTip::round,
         {0.5f, 0.5f, 0.3f, 70, 1, 0},
         1,
         0,
         12911134576170100513u,
         14587967296822422673u,
         3619643720726357629u,
         2828481945990503453u},
        {"square",
         1,
         1,
         StampTip::square,
         {0.507f, 0.493f, 0.2f, 0, 1, 0},
         1,
         0,
         16043506794953931852u,
         16678398693305375918u,
         6122489994715712327u,
         5253622005806082430u},
        {"turned square",
         1,
         1,
         StampTip::square,
         {0.5f, 0.5f, 0.2f, 45, 0.6f, 0},
         1,
         0,
         5079285961121671077u,
         15162691522202841781u,
         13080091474486828621u,
         4310279449266485045u},
        {"turned context",
         1,
         0.6f,
         StampTip::round,
         {0.4f, 0.45f, 0.25f, 10, 1, 0},
         1.7,
         0.4,
         1663203428640853565u,
         17800072459708432468u,
         13678734952501961430u,
         4008563047273257237u},
        {"past the edge",
         0.8f,
         1,
         StampTip::round,
         {0.02f, 0.97f, 0.3f, 0, 1, 0},
         1,
         0,
         6053972557826208170u,
         7586072926920332847u,
         767277992483780988u,
         505241239925158809u},
    };
    for (const Case& test : cases) {
        const ProceduralStamp tip{0.1f, 1, test.shape, test.hardness, test.roundness, 0, false, 0, 0, 0, 0};
        for (const auto& [painted, mask] :
             {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
            PixelSurface surface = mask ? *PixelSurface::make(200, 200, PixelFormat::a8) : squareSurface();
            {
                DrawingContext context(surface);
                if (painted) {
                    context.setFillColour(RGBA::fromARGB(0x80C03010u));
                    context.fillRect({0, 0, 200, 200});
                }
                context.translate(100, 100);
                context.rotate(test.radians);
                context.scale(test.scale, test.scale);
                context.translate(-100, -100);
                StrokeRenderer::press(context, tip, std::span(&test.stamp, 1), 0xC02050C0u, 200, 200,
                                      std::nullopt, std::nullopt, std::nullopt, false, {});
            }
            const uint64_t expected = mask ? (painted ? test.maskOverPaint : test.maskOverNothing)
                                           : (painted ? test.overPaint : test.overNothing);
            EXPECT_EQ(hashOf(surface), expected)
                << test.name << (painted ? " over paint" : "") << (mask ? " into a mask" : "");
        }
    }
}

// The exact pixels of whole strokes of every stamp brush, in colour and in black into a mask: stamps
// over stamps of the same stroke, opaque and not, thin and wide, and along the canvas edge.
TEST(StrokeRendererTest, StrokePixelsStayExactlyAsTheyWere) {
    std::vector<NormalizedPoint> edge;
    for (int i = 0; i <= 30; ++i) {
        const float t = static_cast<float>(i) / 30;
        edge.push_back(
            {std::min(0.9f * t * t, 1.0f), 0.99f - 0.95f * t, std::nullopt, static_cast<uint32_t>(i * 12)});
    }
    const struct {
        DrawingTool tool;
        uint32_t version;
        uint64_t hash;
    } cases[] = {
        {DrawingTool::brush, 2, 3848817654347234612u},
        {DrawingTool::brush, 3, 3848817654347234612u},
        {DrawingTool::highlighter, 3, 4345100319271760700u},
        {DrawingTool::pencil, 1, 14750626090932111433u},
        {DrawingTool::pencil, 2, 6312762824997745932u},
        {DrawingTool::marker, 1, 9184867927277435109u},
        {DrawingTool::airbrush, 1, 10921124141399918753u},
        {DrawingTool::calligraphy, 1, 3983096922936625513u},
        {DrawingTool::crayon, 1, 12218255561356510823u},
        {DrawingTool::neon, 1, 820425178004592314u},
        {DrawingTool::chalk, 1, 7097921308602910147u},
        {DrawingTool::rainbow, 1, 10108576216607156375u},
        {DrawingTool::watercolour, 1, 7589288038867981705u},
        {DrawingTool::glitter, 1, 13121652615202082528u},
        {DrawingTool::glitter, 2, 13121652615202082528u},
        {DrawingTool::glitter, 3, 367346307416134788u},
        {DrawingTool::glitter, 4, 2777006403104581398u},
    };
    for (const auto& test : cases) {
        const BrushSpec& spec = Brushes::spec(test.tool, test.version);
        ASSERT_TRUE(spec.stamp) << toolName(test.tool);
        uint64_t hash = 0;
        for (const float width : {0.015f, 0.04f}) {
            for (const bool mask : {false, true}) {
                PixelSurface surface =
                    mask ? *PixelSurface::make(200, 200, PixelFormat::a8) : squareSurface();
                {
                    DrawingContext context(surface);
                    for (const auto& points : {wave(), edge}) {
                        StrokeRenderer::paint(context, strokeOf(test.tool, test.version, points, width), 200,
                                              200, mask ? std::optional<uint32_t>(0xFF000000u) : std::nullopt,
                                              spec);
                    }
                }
                hash = hash * 31 + hashOf(surface);
            }
        }
        EXPECT_EQ(hash, test.hash) << toolName(test.tool) << " v" << test.version;
    }
}

// Strokes of every stamp tool painted in bands, each band's pixels of its own under a translation and
// a clip, as a surface paints a note: the stamps off a band, and those reaching into it from beyond
// its edges (turned squares, flattened ellipses, glints), land as they did.
TEST(StrokeRendererTest, StrokesPaintedInBandsStayExactlyAsTheyWere) {
    uint64_t hash = 0;
    for (const auto& [top, bottom] : {std::pair{0, 70}, {70, 77}, {77, 200}}) {
        PixelSurface band = *PixelSurface::make(200, bottom - top);
        DrawingContext context(band);
        context.translate(0, -top);
        context.addRect({0, double(top), 200, double(bottom - top)});
        context.clipToPath();
        for (const DrawingTool tool : allDrawingTools) {
            for (const BrushSpec& spec : Brushes::versions(tool)) {
                if (spec.stamp) {
                    StrokeRenderer::paint(context, strokeOf(tool, spec.version, wave(), 0.05f), 200, 200,
                                          std::nullopt, spec);
                }
            }
        }
        hash = hash * 31 + hashOf(band);
    }
    EXPECT_EQ(hash, 17012219562888283149u);
}

// Watercolour in colour, opaque and not, under a turned map, a clip with a scale and inside a layer that
// starts off the surface's corner: the wet edge's discs land wherever the map puts them, through the clip.
TEST(StrokeRendererTest, WetEdgesUnderTurnsClipsAndLayersStayExactlyAsTheyWere) {
    const struct {
        const char* name;
        std::function<void(DrawingContext&)> set;
        uint64_t hash;
    } cases[] = {
        {"turned",
         [](DrawingContext& context) {
             context.translate(100, 100);
             context.rotate(0.3);
             context.translate(-100, -100);
         },
         17623871867176427653u},
        {"clipped and scaled",
         [](DrawingContext& context) {
             context.addRect({20.5, 30, 120, 140.25});
             context.clipToPath();
             context.scale(0.8, 0.9);
         },
         13628064104001790255u},
        {"in a layer",
         [](DrawingContext& context) {
             context.translate(7, 5);
             context.beginLayer(Rect{-3.5, -2.5, 190, 180});
         },
         8094566341522036764u},
    };
    for (const auto& test : cases) {
        PixelSurface surface = squareSurface();
        {
            DrawingContext context(surface);
            test.set(context);
            for (const float width : {0.02f, 0.06f}) {
                for (const uint32_t colour : {0xFF2050C0u, 0x80E03010u}) {
                    StrokeRenderer::paint(
                        context, strokeOf(DrawingTool::watercolour, 1, wave(), width, colour), 200, 200);
                }
            }
            context.endLayer();
        }
        EXPECT_EQ(hashOf(surface), test.hash) << test.name;
    }
}

// Strokes in black into masks under a clip and a scale, and inside a layer that starts off the
// surface's corner: where a clip cuts a stroke's paint and where nothing does.
TEST(StrokeRendererTest, ClippedAndScaledMaskStrokesStayExactlyAsTheyWere) {
    const struct {
        const char* name;
        std::function<void(DrawingContext&)> set;
        uint64_t hash;
    } cases[] = {
        {"clipped and scaled",
         [](DrawingContext& context) {
             context.addRect({20.5, 30, 120, 140.25});
             context.clipToPath();
             context.scale(0.7, 0.7);
         },
         130544217002170749u},
        {"straight clip",
         [](DrawingContext& context) {
             context.addRect({10, 10, 180, 150});
             context.clipToPath();
         },
         3805420936182400279u},
        {"in a layer",
         [](DrawingContext& context) {
             context.translate(7, 5);
             context.beginLayer(Rect{-3.5, -2.5, 190, 180});
             context.scale(0.9, 0.9);
         },
         11643556454713424330u},
    };
    for (const auto& test : cases) {
        PixelSurface mask = *PixelSurface::make(200, 200, PixelFormat::a8);
        {
            DrawingContext context(mask);
            test.set(context);
            for (const auto& [tool, version] : {std::pair{DrawingTool::brush, 3u},
                                                {DrawingTool::marker, 1u},
                                                {DrawingTool::pencil, 2u},
                                                {DrawingTool::glitter, 4u}}) {
                for (const float width : {0.015f, 0.05f}) {
                    StrokeRenderer::paint(context, strokeOf(tool, version, wave(), width), 200, 200,
                                          0xFF000000u, Brushes::spec(tool, version));
                }
            }
            context.endLayer();
        }
        EXPECT_EQ(hashOf(mask), test.hash) << test.name;
    }
}

// Wall masks can be drawn into one byte a pixel: every tool in black gives a mask exactly the
// alpha of the colour drawing, over nothing and over an earlier stroke.
TEST(StrokeRendererTest, MasksHoldTheAlphaOfTheColourDrawing) {
    for (const DrawingTool tool : allDrawingTools) {
        for (const BrushSpec& spec : Brushes::versions(tool)) {
            Stroke stroke = strokeOf(tool, spec.version, wave(), 0.03f);
            Stroke across = stroke;
            for (NormalizedPoint& point : across.points) {
                point = {point.y, point.x, point.pressure, point.timeOffsetMillis};
            }
            PixelSurface colour = squareSurface();
            PixelSurface mask = *PixelSurface::make(200, 200, PixelFormat::a8);
            for (PixelSurface* surface : {&colour, &mask}) {
                DrawingContext context(*surface);
                for (const Stroke* drawn : {&stroke, &across}) {
                    StrokeRenderer::paint(context, *drawn, 200, 200, 0xFF000000u, spec);
                }
            }
            EXPECT_EQ(alphasDiffering(colour, mask), 0) << toolName(tool) << " v" << spec.version;
        }
    }
}

namespace {

// Every line brush of every tool, thin and wide, wandering over each other and past the edges.
std::vector<Stroke> crossingStrokes() {
    StrokeNoise noise("in turn");
    std::vector<Stroke> strokes;
    for (const DrawingTool tool : allDrawingTools) {
        for (const BrushSpec& spec : Brushes::versions(tool)) {
            for (const float width : {0.01f, 0.06f}) {
                std::vector<NormalizedPoint> points;
                float x = 0.5f + 0.6f * noise.next();
                float y = 0.5f + 0.6f * noise.next();
                float heading = 3.1416f * noise.next();
                for (uint32_t i = 0; i < 30; ++i) {
                    points.push_back({x, y, std::nullopt, i * 12});
                    heading += 0.4f * noise.next();
                    x += 0.03f * std::cos(heading);
                    y += 0.03f * std::sin(heading);
                }
                const auto colour = 0xFF000000u | (static_cast<uint32_t>(strokes.size()) * 2654435761u >> 8);
                Stroke stroke = strokeOf(tool, spec.version, std::move(points), width, colour);
                if (tool == DrawingTool::glitter) {
                    stroke.glitterColors = {colour, 0xFFFFD700u};
                }
                strokes.push_back(std::move(stroke));
            }
        }
    }
    return strokes;
}

} // namespace

// Layers made ahead on other threads land as the strokes painted one by one would, on any number of
// threads and under a scale; where they cannot be made apart (a clip, a mask) the strokes are painted
// one by one.
TEST(StrokeRendererTest, StrokesPaintedInTurnOnThreadsAreThePixelsOfOneByOne) {
    const std::vector<Stroke> strokes = crossingStrokes();
    for (const bool clipped : {false, true}) {
        for (const double scale : {1.0, 1.5}) {
            const auto painted = [&](unsigned threads) {
                PixelSurface surface = *PixelSurface::make(230, 170);
                DrawingContext context(surface);
                context.scale(scale, scale);
                if (clipped) {
                    context.addRect({10.5, 20, 150, 100});
                    context.clipToPath();
                }
                if (threads == 0) {
                    for (const Stroke& stroke : strokes) {
                        StrokeRenderer::paint(context, stroke, 150, 110);
                    }
                } else {
                    StrokeRenderer::paintInTurn(context, strokes, 150, 110, threads);
                }
                return hashOf(surface);
            };
            const uint64_t expected = painted(0);
            for (const unsigned threads : {1u, 2u, 5u, 8u}) {
                EXPECT_EQ(painted(threads), expected)
                    << threads << " threads, scale " << scale << (clipped ? ", clipped" : "");
            }
        }
    }
}
