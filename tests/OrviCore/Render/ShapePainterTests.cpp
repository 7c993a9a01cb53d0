#include "OrviCore/Render/ShapePainter.h"

#include "OrviCore/Canvas/ShapePlacement.h"
#include "OrviCore/Drawing/Shapes.h"
#include "OrviCore/Drawing/Sticker.h"
#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvi;
using namespace orvi::testing;

namespace {

Sticker shapeSticker(ShapeKind kind, float width = 0.5f, float aspect = 1, float rotation = 0) {
    Sticker sticker;
    sticker.center = {0.5f, 0.5f};
    sticker.width = width;
    sticker.aspectRatio = aspect;
    sticker.rotationDegrees = rotation;
    sticker.shape = PlacedShape{kind, 0xFF0000FFu, 0.02f, 0};
    return sticker;
}

} // namespace

TEST(ShapePainterTest, StrokesTheOutlineOnly) {
    PixelSurface surface = *PixelSurface::make(200, 200);
    DrawingContext context(surface);
    ShapePainter::paint(context, shapeSticker(ShapeKind::rectangle), 200, 200);
    // A 100-pixel square round the middle with a 4-pixel line: edges inked, inside empty.
    EXPECT_EQ(surface.pixel(50, 100), 0xFF0000FFu);
    EXPECT_EQ(surface.pixel(100, 150), 0xFF0000FFu);
    EXPECT_EQ(surface.pixel(100, 100), 0u);
    EXPECT_EQ(surface.pixel(45, 100), 0u);
}

TEST(ShapePainterTest, NothingWithoutAShapeOrSizeAndTheOverrideReplacesTheColour) {
    PixelSurface surface = *PixelSurface::make(100, 100);
    DrawingContext context(surface);
    Sticker plain = shapeSticker(ShapeKind::ellipse);
    plain.shape.reset();
    ShapePainter::paint(context, plain, 100, 100);
    ShapePainter::paint(context, shapeSticker(ShapeKind::ellipse, 0), 100, 100);
    ShapePainter::paint(context, shapeSticker(ShapeKind::ellipse, 0.5f, 0), 100, 100);
    EXPECT_TRUE(std::ranges::all_of(surface.bytes(), [](uint8_t byte) { return byte == 0; }));
    ShapePainter::paint(context, shapeSticker(ShapeKind::line, 0.8f, Shapes::lineAspect), 100, 100,
                        0xFFFF0000u);
    EXPECT_EQ(surface.pixel(50, 50), 0xFFFF0000u);
}

TEST(ShapePainterTest, EveryShapeForViewing) {
    for (const ShapeKind kind : allShapeKinds) {
        PixelSurface surface = *PixelSurface::make(200, 200);
        DrawingContext context(surface);
        Sticker sticker = shapeSticker(kind, 0.7f, kind == ShapeKind::line ? Shapes::lineAspect : 1.4f, 15);
        sticker.shape->corner = 0.4f;
        ShapePainter::paint(context, sticker, 200, 200);
        EXPECT_NE(surface.pixel(100, 100) == 0, kind == ShapeKind::line) << rawValue(kind);
        writeForViewing(surface, "shape-" + std::string(rawValue(kind)));
    }
}

// Shape outlines are walls of the fill, drawn in black into one-byte masks: the mask must hold exactly
// the alpha of the colour drawing, over nothing and over another shape.
TEST(ShapePainterTest, MasksHoldTheAlphaOfTheColourDrawing) {
    for (const ShapeKind kind : allShapeKinds) {
        Sticker sticker = shapeSticker(kind, 0.6f, kind == ShapeKind::line ? Shapes::lineAspect : 1.3f, 20);
        sticker.shape->corner = 0.3f;
        Sticker turned = sticker;
        turned.rotationDegrees = 65;
        PixelSurface colour = *PixelSurface::make(200, 200);
        PixelSurface mask = *PixelSurface::make(200, 200, PixelFormat::a8);
        for (PixelSurface* surface : {&colour, &mask}) {
            DrawingContext context(*surface);
            for (const Sticker* drawn : {&sticker, &turned}) {
                ShapePainter::paint(context, *drawn, 200, 200, 0xFF000000u);
            }
        }
        EXPECT_EQ(alphasDiffering(colour, mask), 0) << static_cast<int>(kind);
    }
}
