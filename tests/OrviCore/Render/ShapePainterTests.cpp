#include "OrviCore/Render/ShapePainter.h"

#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Render/ShapePlacement.h"
#include "OrviCore/Render/Shapes.h"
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
