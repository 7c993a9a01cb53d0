#include "OrviCore/Render/DrawingContext.h"

#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <vector>

using namespace orvi;
using namespace orvi::testing;

namespace {

PixelSurface canvas(int width = 20, int height = 20, PixelFormat format = PixelFormat::argb32) {
    return *PixelSurface::make(width, height, format);
}

constexpr RGBA redFill{1, 0, 0, 1};
constexpr RGBA blueFill{0, 0, 1, 1};

} // namespace

TEST(PixelSurfaceTest, SizesAndFormats) {
    EXPECT_FALSE(PixelSurface::make(0, 10));
    EXPECT_FALSE(PixelSurface::make(10, -1));
    EXPECT_FALSE(PixelSurface::make(32768, 1));
    PixelSurface mask = canvas(3, 2, PixelFormat::a8);
    EXPECT_EQ(mask.format(), PixelFormat::a8);
    EXPECT_EQ(mask.width(), 3);
    EXPECT_EQ(mask.height(), 2);
    EXPECT_EQ(mask.pixel(2, 1), 0u);
    mask.bytes()[static_cast<size_t>(mask.stride()) + 2] = 200;
    mask.markDirty();
    EXPECT_EQ(mask.pixel(2, 1), 200u << 24);
}

TEST(DrawingContextTest, RowsRunTopDown) {
    PixelSurface surface = canvas(4, 4);
    DrawingContext context(surface);
    context.setFillColour(redFill);
    context.fillRect({0, 0, 4, 1});
    EXPECT_EQ(surface.pixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(surface.pixel(1, 3), 0u);
}

TEST(DrawingContextTest, GlobalAlphaScalesFillsAndIsSavedWithTheState) {
    PixelSurface surface = canvas();
    DrawingContext context(surface);
    context.setFillColour(redFill);
    context.save();
    context.setAlpha(0.5);
    context.fillRect({0, 0, 10, 20});
    context.restore();
    context.fillRect({10, 0, 10, 20});
    EXPECT_TRUE(near(surface.pixel(5, 5), 0x80800000u, 1));
    EXPECT_EQ(surface.pixel(15, 5), 0xFFFF0000u);
}

TEST(DrawingContextTest, LayerAppliesItsAlphaOnceToOverlappingPaint) {
    PixelSurface surface = canvas();
    DrawingContext context(surface);
    context.setAlpha(0.5);
    context.beginLayer();
    EXPECT_EQ(context.alpha(), 1);
    EXPECT_EQ(context.blendMode(), BlendMode::normal);
    context.setFillColour(redFill);
    context.fillRect({0, 0, 20, 20});
    context.fillRect({0, 0, 20, 20});
    context.endLayer();
    EXPECT_EQ(context.alpha(), 0.5);
    EXPECT_TRUE(near(surface.pixel(5, 5), 0x80800000u, 1));
}

TEST(DrawingContextTest, LayersNestAndCompositeWithTheirSavedBlendAndClip) {
    PixelSurface surface = canvas();
    DrawingContext context(surface);
    context.setFillColour(blueFill);
    context.fillRect({0, 0, 20, 20});
    // Clip to the left half, then erase through three nested layers of alpha 0.5 each.
    context.addRect({0, 0, 10, 20});
    context.clipToPath();
    context.setBlendMode(BlendMode::destinationOut);
    context.beginLayer();
    context.setAlpha(0.5);
    context.beginLayer();
    context.setAlpha(0.5);
    context.beginLayer();
    EXPECT_EQ(context.layerDepth(), 3);
    context.setFillColour({0, 0, 0, 1});
    context.fillRect({0, 0, 20, 20});
    context.endLayer();
    context.endLayer();
    context.endLayer();
    EXPECT_EQ(context.layerDepth(), 0);
    // 1 − 0.25 of the blue stays on the left; the right is outside the clip.
    EXPECT_TRUE(near(surface.pixel(5, 5), 0xBF0000BFu, 1));
    EXPECT_EQ(surface.pixel(15, 5), 0xFF0000FFu);
}

TEST(DrawingContextTest, LayerBoundsLimitWhatItHolds) {
    PixelSurface surface = canvas();
    DrawingContext context(surface);
    context.beginLayer(Rect{0, 0, 5, 5});
    context.setFillColour(redFill);
    context.fillRect({0, 0, 20, 20});
    context.endLayer();
    EXPECT_EQ(surface.pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(surface.pixel(10, 10), 0u);
}

TEST(DrawingContextTest, BlendModes) {
    struct Case {
        BlendMode mode;
        uint32_t onBlue;  // where the destination was opaque blueFill
        uint32_t onEmpty; // where it was empty
    };
    const Case cases[] = {
        {BlendMode::normal, 0xFFFF0000u, 0xFFFF0000u}, {BlendMode::destinationOver, 0xFF0000FFu, 0xFFFF0000u},
        {BlendMode::destinationIn, 0xFF0000FFu, 0u},   {BlendMode::destinationOut, 0u, 0u},
        {BlendMode::sourceAtop, 0xFFFF0000u, 0u},
    };
    for (const Case& c : cases) {
        PixelSurface surface = canvas();
        DrawingContext context(surface);
        context.setFillColour(blueFill);
        context.fillRect({0, 0, 10, 20});
        context.setBlendMode(c.mode);
        context.setFillColour(redFill);
        context.fillRect({0, 0, 20, 10});
        EXPECT_EQ(surface.pixel(5, 5), c.onBlue) << static_cast<int>(c.mode);
        EXPECT_EQ(surface.pixel(15, 5), c.onEmpty) << static_cast<int>(c.mode);
    }
}

// Lines and discs laid behind by hand, in colour and into masks, land exactly where and as Cairo's own
// "destination over" lays them: under clips that cut them, a clip of a path, a turn and a scale, and in a
// layer off the pixel grid.
TEST(DrawingContextTest, DrawingBehindGivesCairosOwnPixels) {
    const struct {
        const char* name;
        std::function<void(DrawingContext&)> set;
    } cases[] = {
        {"no clip", [](DrawingContext&) {}},
        {"clip off the pixel grid",
         [](DrawingContext& context) {
             context.addRect({20.3, 15.6, 70.5, 60.25});
             context.clipToPath();
         }},
        {"clip of a path",
         [](DrawingContext& context) {
             context.addEllipse({10, 5, 90, 70});
             context.clipToPath();
         }},
        {"turned and scaled",
         [](DrawingContext& context) {
             context.rotate(0.3);
             context.scale(0.8, 0.8);
         }},
        {"in a layer",
         [](DrawingContext& context) {
             context.translate(3.5, -2.25);
             context.beginLayer(Rect{5.7, 4.2, 80.6, 66.1});
         }},
    };
    const double line[] = {10, 60, 40, 10, 70, 55, 95, 20, 30, 35};
    const PixelFormat formats[] = {PixelFormat::argb32, PixelFormat::a8};
    for (const auto& test : cases) {
        for (const PixelFormat format : formats) {
            std::vector<uint32_t> pixels[2];
            for (const bool byCairo : {true, false}) {
                PixelSurface surface = canvas(110, 80, format);
                DrawingContext context(surface);
                context.setFillColour({0.2, 0.5, 0.1, 0.7});
                context.fillRect({25, 20, 50, 30});
                test.set(context);
                context.setBlendMode(BlendMode::destinationOver);
                const RGBA colour{0.9, 0.3, 0.6, 0.45};
                if (byCairo) {
                    cairo_t* cr = context.cairo();
                    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
                    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
                    context.addPolyline(line, false);
                    cairo_set_line_width(cr, 13.3);
                    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                    cairo_stroke(cr);
                    context.addEllipse({60.4, 40.2, 21.7, 21.7});
                    cairo_fill(cr);
                } else {
                    context.setStrokeColour(colour);
                    context.addPolyline(line, false);
                    context.strokePath(13.3, LineCap::round, LineJoin::round);
                    context.setFillColour(colour);
                    context.fillEllipse({60.4, 40.2, 21.7, 21.7});
                }
                context.endLayer();
                for (int y = 0; y < surface.height(); ++y) {
                    for (int x = 0; x < surface.width(); ++x) {
                        pixels[byCairo].push_back(surface.pixel(x, y));
                    }
                }
            }
            EXPECT_EQ(pixels[0], pixels[1]) << test.name << (format == PixelFormat::a8 ? " into a mask" : "");
        }
    }
}

TEST(DrawingContextTest, FillThroughAGreyMaskPaintsWhereTheMaskIsWhite) {
    PixelSurface mask = canvas(2, 1, PixelFormat::a8);
    mask.bytes()[0] = 255;
    mask.bytes()[1] = 0;
    mask.markDirty();
    PixelSurface surface = canvas();
    DrawingContext context(surface);
    context.setInterpolation(Interpolation::none);
    context.setFillColour(redFill);
    context.fillThroughMask(mask, {0, 0, 20, 20});
    EXPECT_EQ(surface.pixel(3, 10), 0xFFFF0000u);
    EXPECT_EQ(surface.pixel(16, 10), 0u);
}

TEST(DrawingContextTest, RadialGradientStopsAtItsEndUnlessExtended) {
    const GradientStop stops[] = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
    for (const bool extend : {false, true}) {
        PixelSurface surface = canvas(40, 40, PixelFormat::a8);
        DrawingContext context(surface);
        context.drawRadialGradient(20, 20, 0, 10, stops, extend);
        EXPECT_GT(surface.pixel(20, 20) >> 24, 230u);
        EXPECT_NEAR(static_cast<int>(surface.pixel(25, 20) >> 24), 128, 16);
        EXPECT_EQ(surface.pixel(1, 1), 0u);
    }
    const GradientStop solid[] = {{0, {1, 1, 1, 0}}, {1, {1, 1, 1, 1}}};
    PixelSurface padded = canvas(40, 40, PixelFormat::a8);
    PixelSurface unpadded = canvas(40, 40, PixelFormat::a8);
    DrawingContext(padded).drawRadialGradient(20, 20, 0, 10, solid, true);
    DrawingContext(unpadded).drawRadialGradient(20, 20, 0, 10, solid, false);
    EXPECT_EQ(padded.pixel(1, 1), 255u << 24);
    EXPECT_EQ(unpadded.pixel(1, 1), 0u);
}

TEST(DrawingContextTest, PicturesComeOutUpright) {
    PixelSurface picture = canvas(2, 2);
    {
        DrawingContext context(picture);
        context.setFillColour(redFill);
        context.fillRect({0, 0, 2, 1});
        context.setFillColour(blueFill);
        context.fillRect({0, 1, 2, 1});
    }
    PixelSurface surface = canvas();
    DrawingContext context(surface);
    context.setInterpolation(Interpolation::none);
    context.drawImage(picture, {0, 0, 20, 20});
    EXPECT_EQ(surface.pixel(10, 2), 0xFFFF0000u);
    EXPECT_EQ(surface.pixel(10, 17), 0xFF0000FFu);
    writeForViewing(surface, "upright-picture");
}

TEST(DrawingContextTest, LargeShrinksAverageEveryPixel) {
    // One-pixel stripes shrunk 64 times must come out mid-grey, not aliased to one colour.
    PixelSurface stripes = canvas(512, 512);
    {
        DrawingContext context(stripes);
        context.setFillColour({1, 1, 1, 1});
        for (int x = 0; x < 512; x += 2) {
            context.fillRect({static_cast<double>(x), 0, 1, 512});
        }
    }
    PixelSurface surface = canvas(8, 8);
    DrawingContext context(surface);
    context.setInterpolation(Interpolation::high);
    context.drawImage(stripes, {0, 0, 8, 8});
    EXPECT_NEAR(static_cast<int>(alphaOf(surface.pixel(4, 4))), 128, 8);
}

TEST(DrawingContextTest, DeviceScaleIsTheLongestUnitStep) {
    PixelSurface surface = canvas();
    DrawingContext context(surface);
    EXPECT_DOUBLE_EQ(context.deviceScale(), 1);
    context.translate(5, 7);
    context.scale(2, 3);
    EXPECT_DOUBLE_EQ(context.deviceScale(), 3);
    context.rotate(0.7);
    EXPECT_NEAR(context.deviceScale(), 3, 1e-9);
    context.save();
    context.scale(0.5, 0.5);
    EXPECT_NEAR(context.deviceScale(), 1.5, 1e-9);
    context.restore();
    EXPECT_NEAR(context.deviceScale(), 3, 1e-9);
}
