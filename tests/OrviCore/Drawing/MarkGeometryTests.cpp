#include "OrviCore/Drawing/Mark.h"

#include "MarkFixtures.h"
#include "tests/Support/NonFinite.h"

#include <gtest/gtest.h>

using namespace orvi;
using fixtures::at;
using fixtures::fill;
using fixtures::sticker;
using fixtures::stroke;
using orvi::testing::infinity;
using orvi::testing::notANumber;

namespace {
const CanvasAspectRatio threeFour = CanvasAspectRatio::defaultRatio();
const CanvasAspectRatio square{1, 1};

} // namespace

TEST(StrokeGeometry, Touches) {
    const Stroke line = *stroke("s", {at(0.1f, 0.1f), at(0.5f, 0.1f)}, DrawingTool::pen, 0, 0.02f);
    const Stroke dot = *stroke("d", {at(0.5f, 0.5f)}, DrawingTool::pen, 0, 0.02f);
    const Stroke doubled = *stroke("z", {at(0.5f, 0.5f), at(0.5f, 0.5f)}, DrawingTool::pen, 0, 0.02f);
    const Stroke empty = *stroke("e", {});
    const struct {
        const char* what;
        const Stroke& stroke;
        NormalizedPoint point;
        float radius;
        bool touched;
    } cases[] = {
        {"beside the segment", line, at(0.3f, 0.105f), 0, true},
        {"far from the segment", line, at(0.3f, 0.2f), 0, false},
        {"beyond the end, within reach", line, at(0.505f, 0.1f), 0, true},
        {"beyond the end with radius", line, at(0.55f, 0.1f), 0.05f, true},
        {"one point, within reach", dot, at(0.505f, 0.5f), 0, true},
        {"one point, out of reach", dot, at(0.52f, 0.5f), 0, false},
        {"zero-length segment is its point", doubled, at(0.505f, 0.5f), 0, true},
        {"no points", empty, at(0.1f, 0.1f), 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.stroke.touches(c.point, c.radius), c.touched) << c.what;
    }
}

TEST(FillGeometry, CoversCellsAndPoints) {
    // 4 x 2 grid, painted: (3, 0) and (0, 1).
    const Fill mask = *fill("f", 4, 2, {false, false, false, true, true});
    EXPECT_EQ(mask.coveredCells(), 2);
    EXPECT_TRUE(mask.covers(int64_t{3}));
    EXPECT_FALSE(mask.covers(int64_t{-1}));
    EXPECT_FALSE(mask.covers(int64_t{8}));
    const struct {
        NormalizedPoint point;
        bool covered;
    } cases[] = {
        {at(1.0f, 0.2f), true}, // x = 1 tests the last column
        {at(0.9f, 0.2f), true},
        {at(-0.3f, 0.7f), true}, // off the canvas: the first column
        {at(-0.3f, 0.2f), false},
        {at(1e30f, -1e30f), true}, // clamped in float, never an overflowing index
        {at(-1e30f, 1e30f), true},
        {{0.9f, 0.2f, 2.0f, {}}, false}, // invalid pressure
        {at(notANumber, 0.2f), false},
        {at(infinity, 0.2f), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mask.covers(c.point), c.covered) << c.point.x << "," << c.point.y;
    }
}

TEST(FillGeometry, Touches) {
    // 10 x 10 grid with only cell (5, 5) painted: columns and rows 0.5...0.6.
    std::vector<bool> cells(100, false);
    cells[55] = true;
    const Fill one = *fill("f", 10, 10, cells);
    const struct {
        const char* what;
        NormalizedPoint point;
        float radius;
        CanvasAspectRatio canvas;
        bool touched;
    } cases[] = {
        {"inside, radius 0", at(0.55f, 0.55f), 0, square, true},
        {"on the border, radius 0", at(0.5f, 0.55f), 0, square, true},
        {"just outside, radius 0", at(0.49f, 0.55f), 0, square, false},
        {"within radius across", at(0.45f, 0.55f), 0.06f, square, true},
        {"out of radius across", at(0.45f, 0.55f), 0.04f, square, false},
        // 0.05 down is 0.05 x 4/3 = 0.0667 in canvas-width units on a 3:4 canvas.
        {"vertical distance scaled on 3:4", at(0.55f, 0.45f), 0.06f, threeFour, false},
        {"vertical distance scaled, in reach", at(0.55f, 0.45f), 0.07f, threeFour, true},
        {"same on a square canvas", at(0.55f, 0.45f), 0.06f, square, true},
        {"negative radius", at(0.55f, 0.55f), -1, square, false},
        {"NaN radius", at(0.55f, 0.55f), notANumber, square, false},
        {"infinite radius", at(0.55f, 0.55f), infinity, square, false},
        {"invalid point", {0.55f, 0.55f, -1.0f, {}}, 1, square, false},
        {"far off the canvas", at(1e30f, 0.55f), 0.1f, square, false},
        {"huge radius", at(0.0f, 0.0f), 1e30f, square, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(one.touches(c.point, c.radius, c.canvas), c.touched) << c.what;
    }
}

TEST(StickerGeometry, CoversTheRotatedBox) {
    const Sticker wide = *sticker("k", at(0.5f, 0.5f), 0.4f, 2);
    const Sticker turned = *sticker("k", at(0.5f, 0.5f), 0.4f, 2, 90);
    const struct {
        const char* what;
        const Sticker& sticker;
        NormalizedPoint point;
        float margin;
        bool covered;
    } cases[] = {
        {"inside the right edge", wide, at(0.69f, 0.5f), 0, true},
        {"outside the right edge", wide, at(0.71f, 0.5f), 0, false},
        {"inside the bottom edge", wide, at(0.5f, 0.5f + 0.09f * 3 / 4), 0, true},
        {"outside the bottom edge", wide, at(0.5f, 0.5f + 0.11f * 3 / 4), 0, false},
        {"outside, within the margin", wide, at(0.5f, 0.5f + 0.11f * 3 / 4), 0.05f, true},
        {"turned: the short side lies across", turned, at(0.69f, 0.5f), 0, false},
        {"turned: inside the short side", turned, at(0.59f, 0.5f), 0, true},
        {"turned: the long side lies down", turned, at(0.5f, 0.5f + 0.19f * 3 / 4), 0, true},
        {"turned: beyond the long side", turned, at(0.5f, 0.5f + 0.21f * 3 / 4), 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sticker.covers(c.point, threeFour, c.margin), c.covered) << c.what;
    }
}

TEST(StickerGeometry, TouchesOutline) {
    const auto rectangle = *PlacedShape::make(ShapeKind::rectangle, 0xFF000000, 0.01f, 0);
    const auto line = *PlacedShape::make(ShapeKind::line, 0xFF000000, 0.01f, 0);
    const Sticker box = *sticker("r", at(0.5f, 0.5f), 0.4f, 1, 0, rectangle);
    const Sticker bar = *sticker("l", at(0.5f, 0.5f), 0.4f, 24, 0, line);
    const Sticker picture = *sticker("p", at(0.5f, 0.5f), 0.4f, 1);
    const struct {
        const char* what;
        const Sticker& sticker;
        NormalizedPoint point;
        float reach;
        bool interior;
        bool touched;
    } cases[] = {
        {"a picture has no outline", picture, at(0.5f, 0.5f), 1, true, false},
        {"centre selects the inside", box, at(0.5f, 0.5f), 0, true, true},
        {"centre is far from the edges", box, at(0.5f, 0.5f), 0, false, false},
        {"centre within a long reach", box, at(0.5f, 0.5f), 0.2f, false, true},
        {"on the edge", box, at(0.7f, 0.5f), 0, false, true},
        {"within half the stroke of the edge", box, at(0.704f, 0.5f), 0, false, true},
        {"beyond the stroke", box, at(0.72f, 0.5f), 0, true, false},
        {"a line has no inside", bar, at(0.5f, 0.5f + 0.05f), 0, true, false},
        {"on the line", bar, at(0.6f, 0.5f), 0, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sticker.touchesOutline(c.point, square, c.reach, c.interior), c.touched) << c.what;
    }
}

TEST(StickerTransforms, MoveScaleRotate) {
    const Sticker base = *sticker("k", at(0.5f, 0.5f), 0.4f, 2);
    EXPECT_EQ(base.moved(2, -2).center, at(1, 0));
    EXPECT_EQ(base.moved(0.1f, 0.2f).center, at(0.6f, 0.7f));
    EXPECT_EQ(base.moved(notANumber, infinity).center, at(0.5f, 1));
    const struct {
        float scale;
        float rotation;
        float width;
        float degrees;
    } cases[] = {
        {0, 370, 0.05f, 10},   {10, -30, 1.5f, 330}, {1, 720, 0.4f, 0},
        {0.125f, 0, 0.05f, 0}, {2, 0, 0.8f, 0},      {notANumber, infinity, 0.4f, 0},
    };
    for (const auto& c : cases) {
        const Sticker changed = base.transformed(c.scale, c.rotation);
        EXPECT_FLOAT_EQ(changed.width, c.width) << c.scale;
        EXPECT_FLOAT_EQ(changed.rotationDegrees, c.degrees) << c.rotation;
        EXPECT_EQ(changed.aspectRatio, base.aspectRatio);
    }
}

TEST(StickerTransforms, NormalizeDegrees) {
    const std::pair<float, float> cases[] = {{720, 0},  {-90, 270}, {359.5f, 359.5f},
                                             {370, 10}, {-30, 330}, {0, 0}};
    for (const auto& [angle, normal] : cases) {
        EXPECT_EQ(Sticker::normalizeDegrees(angle), normal) << angle;
    }
}

TEST(StickerTransforms, Stretch) {
    const Sticker picture = *sticker("p", at(0.5f, 0.5f), 0.4f, 2);
    EXPECT_EQ(picture.stretched(2, 2), picture);
    const auto rectangle = *PlacedShape::make(ShapeKind::rectangle, 0, 0.01f, 0);
    const Sticker box = *sticker("r", at(0.5f, 0.5f), 0.4f, 2, 0, rectangle); // height 0.2
    EXPECT_EQ(box.stretched(infinity, 1), box);
    EXPECT_EQ(box.stretched(1, notANumber), box);
    const Sticker taller = box.stretched(1, 2);
    EXPECT_FLOAT_EQ(taller.width, 0.4f);
    EXPECT_FLOAT_EQ(taller.aspectRatio, 1);
    const Sticker tiny = box.stretched(0.01f, 100);
    EXPECT_FLOAT_EQ(tiny.width, 0.05f);
    EXPECT_FLOAT_EQ(tiny.aspectRatio, 0.05f / 1.5f);

    const auto line = *PlacedShape::make(ShapeKind::line, 0, 0.01f, 0);
    const Sticker bar = *sticker("l", at(0.5f, 0.5f), 0.4f, 24, 30, line);
    const Sticker longer = bar.stretched(2, 5);
    EXPECT_FLOAT_EQ(longer.width, 0.8f);
    EXPECT_EQ(longer.aspectRatio, 24);
    EXPECT_EQ(longer.rotationDegrees, 30);
}

TEST(StickerTransforms, ReplacingKeepsTheStickerValid) {
    const ImageFrame frame(0xFF000000, 0.1f, 0, RevisionWire::FrameStyle::plain);
    const Sticker picture = sticker("p")->replacing({.frame = frame});
    EXPECT_EQ(picture.frame, frame);
    const auto shape = *PlacedShape::make(ShapeKind::ellipse, 0, 0.01f, 0);

    const Sticker shaped =
        picture.replacing({.center = NormalizedPoint{0.2f, 0.3f, 0.5f, 9}, .width = 2.5f, .shape = shape});
    EXPECT_EQ(shaped.center, at(0.2f, 0.3f));
    EXPECT_EQ(shaped.width, 2.5f); // not clamped here
    EXPECT_EQ(shaped.shape, shape);
    EXPECT_EQ(shaped.frame, std::nullopt); // a shape never has a frame

    const Sticker plainAgain = shaped.replacing({.shape = std::optional<PlacedShape>{}});
    EXPECT_EQ(plainAgain.shape, std::nullopt);
    EXPECT_TRUE(plainAgain.hasImage());

    const Sticker refused = picture.replacing(
        {.center = at(notANumber, 0), .width = 0, .aspectRatio = infinity, .rotationDegrees = notANumber});
    EXPECT_EQ(refused, picture);
    EXPECT_EQ(picture.replacing({.imageID = "other"}).imageID, "other");
}
