#include "OrviCore/Fill/FillPainting.h"
#include "tests/OrviCore/Fill/FillColours.h"

#include "OrviCore/Fill/FillLayerCache.h"
#include "OrviCore/Render/TextLayout.h"
#include "tests/OrviCore/Fill/FillPaintingFixtures.h"
#include "tests/OrviCore/Render/RenderTesting.h"
#include "tests/OrviCore/Render/TextLayoutTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace orvi;
using namespace orvi::testing;
using fillColours::black;

namespace {

constexpr uint32_t green = 0xFF00A000;

// A black line across the middle, from x 0.05 to 0.95, drawn 8 pixels thick on a 100-pixel canvas.
Mark middleLine() {
    return inkLine(DrawingTool::pen, {0.05f, 0.5f}, {0.95f, 0.5f}, 0.08f);
}

// Paints the marks into a fresh transparent 100 × 100 canvas.
PixelSurface painted(const std::vector<Mark>& marks) {
    PixelSurface surface = *PixelSurface::make(100, 100);
    DrawingContext context(surface);
    FillRaster::paintMarks(context, marks, {}, 100, 100);
    return surface;
}

PixelSurface paintedFill(const Fill& fill, const std::vector<Mark>& prior, int width = 100,
                         int height = 100) {
    PixelSurface surface = *PixelSurface::make(width, height);
    DrawingContext context(surface);
    FillRaster::paint(context, fill, prior, width, height, {});
    return surface;
}

} // namespace

TEST(FillPainting, UnderTheLinesTheEarlierLineShowsOnTopInsideTheRegionOnly) {
    const Fill fill = squareFill(100, 20, 80, green);
    const PixelSurface alone = paintedFill(fill, {middleLine()});
    EXPECT_EQ(alone.pixel(50, 30), green);
    EXPECT_EQ(alone.pixel(50, 50), black); // the line over the fill
    EXPECT_EQ(alone.pixel(10, 50), 0u);    // the line outside the region is not the fill's to draw
    EXPECT_EQ(alone.pixel(50, 90), 0u);

    const PixelSurface note = painted({middleLine(), Mark::fill(fill)});
    EXPECT_EQ(note.pixel(10, 50), black);
    EXPECT_EQ(note.pixel(50, 50), black);
    EXPECT_EQ(note.pixel(50, 30), green);
}

TEST(FillPainting, UnderTheLinesKeepsWhatLaterCoveringMarksCovered) {
    const Fill fill = squareFill(100, 20, 80, green);
    // A paint-over fill over the left half of the line, after it: there the new fill shows plainly.
    const Mark cover = Mark::fill(fillWhere(
        100, 100, [](int64_t x, int64_t y) { return x < 50 && y >= 40 && y < 60; }, 0xFF0000FF,
        Fill::paintOver, "cover"));
    const PixelSurface covered = paintedFill(fill, {middleLine(), cover});
    EXPECT_EQ(covered.pixel(30, 50), green);
    EXPECT_EQ(covered.pixel(70, 50), black);

    // A whole-canvas stroke erases every earlier line from above the fill, in proportion to its alpha.
    const PixelSurface flooded =
        paintedFill(fill, {middleLine(), inkLine(DrawingTool::fill, {0.5f, 0.5f}, {0.5f, 0.5f})});
    EXPECT_EQ(flooded.pixel(50, 50), green);
    const PixelSurface halfFlooded = paintedFill(
        fill, {middleLine(), inkLine(DrawingTool::fill, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.04f, 0x80000000)});
    EXPECT_TRUE(near(halfFlooded.pixel(50, 50), 0xFF005000, 2)) << std::hex << halfFlooded.pixel(50, 50);

    // Shape outlines drawn before the fill stay on top of it too; an eraser stroke draws nothing.
    Sticker shape;
    shape.center = {0.5f, 0.5f};
    shape.width = 0.4f;
    shape.shape = PlacedShape{ShapeKind::rectangle, 0xFFFF0000, 0.04f, 0};
    const PixelSurface outlined =
        paintedFill(fill, {Mark::image(shape), inkLine(DrawingTool::eraser, {0.2f, 0.5f}, {0.8f, 0.5f})});
    EXPECT_EQ(outlined.pixel(30, 50), 0xFFFF0000u);
    EXPECT_EQ(outlined.pixel(50, 50), green);
}

TEST(FillPainting, UnderTheLinesAPictureAfterTheLineKeepsCoveringIt) {
    // An opaque picture over the middle of the canvas (pixels 35...65), placed after the line.
    PixelSurface picture = *PixelSurface::make(10, 10);
    {
        DrawingContext context(picture);
        context.setFillColour(RGBA::fromARGB(0xFF3060FF));
        context.fillRect({0, 0, 10, 10});
    }
    Sticker sticker;
    sticker.imageID = "photo";
    sticker.center = {0.5f, 0.5f};
    sticker.width = 0.3f;
    const Pictures pictures{{"photo", std::make_shared<const PixelSurface>(std::move(picture))}};
    const Fill fill = squareFill(100, 20, 80, green);
    const std::vector<Mark> prior{middleLine(), Mark::image(sticker)};

    PixelSurface alone = *PixelSurface::make(100, 100);
    {
        DrawingContext context(alone);
        FillRaster::paint(context, fill, prior, 100, 100, pictures);
    }
    EXPECT_EQ(alone.pixel(50, 50), green);
    EXPECT_EQ(alone.pixel(25, 50), black);

    // Without its picture the sticker covers nothing.
    EXPECT_EQ(paintedFill(fill, prior).pixel(50, 50), black);

    // The note painter draws the picture itself, framed as it is placed.
    PixelSurface note = *PixelSurface::make(100, 100);
    {
        DrawingContext context(note);
        FillRaster::paintMarks(context, prior, pictures, 100, 100);
    }
    EXPECT_EQ(note.pixel(50, 50), 0xFF3060FFu);
    EXPECT_EQ(note.pixel(25, 50), black);
}

TEST(FillPainting, UnderTheLinesATextStickerAfterTheLineKeepsCoveringIt) {
    ASSERT_TRUE(useBundledFaces());
    // A word on a plate across the middle of the line, written after it.
    Sticker sticker;
    sticker.center = {0.5f, 0.5f};
    sticker.width = 0.4f;
    sticker.text = WrittenText("Hi", RevisionWire::TextFont::classic, 0xFFFFFFFF, 0xFF3060FF);
    sticker.aspectRatio = TextLayout::aspectRatio(*sticker.text);
    const Fill fill = squareFill(100, 20, 80, green);
    const std::vector<Mark> prior{middleLine(), Mark::image(sticker)};

    const PixelSurface alone = paintedFill(fill, prior);
    EXPECT_EQ(alone.pixel(50, 50), green) << std::hex << alone.pixel(50, 50);
    EXPECT_EQ(alone.pixel(22, 50), black);

    // The note painter draws the plate itself over the line.
    const PixelSurface note = painted(prior);
    EXPECT_NE(note.pixel(50, 50), black);
    EXPECT_NE(note.pixel(50, 50), 0u);
    EXPECT_EQ(note.pixel(22, 50), black);
}

TEST(FillPainting, FillAlphaAppliesOnceOverTheRegionAndItsLines) {
    const PixelSurface half = paintedFill(squareFill(100, 20, 80, 0x8000A000), {middleLine()});
    EXPECT_TRUE(near(half.pixel(50, 30), 0x80005000, 1)) << std::hex << half.pixel(50, 30);
    EXPECT_TRUE(near(half.pixel(50, 50), 0x80000000, 1)) << std::hex << half.pixel(50, 50);
}

TEST(FillPainting, PaintOverCoversTheLinesHalfTransparently) {
    const Fill fill = squareFill(100, 20, 80, 0x80FF0000, Fill::paintOver);
    const PixelSurface note = painted({middleLine(), Mark::fill(fill)});
    EXPECT_TRUE(near(note.pixel(50, 50), 0xFF800000, 1)) << std::hex << note.pixel(50, 50);
    EXPECT_TRUE(near(note.pixel(50, 30), 0x80800000, 1)) << std::hex << note.pixel(50, 30);
    EXPECT_EQ(note.pixel(10, 50), black);
}

TEST(FillPainting, PaintsNothingForAnEmptyOrBadSize) {
    const Fill fill = squareFill(100, 0, 100, green, Fill::paintOver);
    for (const auto& [width, height] :
         std::vector<std::pair<double, double>>{{0, 100},
                                                {100, 0},
                                                {-5, 100},
                                                {std::nan(""), 100},
                                                {100, std::numeric_limits<double>::infinity()}}) {
        PixelSurface surface = *PixelSurface::make(10, 10);
        DrawingContext context(surface);
        FillRaster::paint(context, fill, {}, width, height, {});
        FillRaster::paint(context, squareFill(100, 0, 100), {}, width, height, {});
        EXPECT_TRUE(std::ranges::all_of(surface.bytes(), [](uint8_t byte) { return byte == 0; }))
            << width << " × " << height;
    }
}

TEST(FillPainting, ScalesTheGridOverTheCanvas) {
    // A 10 × 10 grid with its left column set, on a 200 × 100 canvas: the first 20 pixels across.
    const Fill fill = fillWhere(
        10, 10, [](int64_t x, int64_t) { return x == 0; }, green, Fill::paintOver);
    const PixelSurface surface = paintedFill(fill, {}, 200, 100);
    EXPECT_EQ(surface.pixel(10, 5), green);
    EXPECT_EQ(surface.pixel(10, 95), green);
    EXPECT_EQ(surface.pixel(30, 50), 0u);
}

TEST(FillPainting, MaskFallbackPutsGridRowZeroAtTheTop) {
    // A mask cut short after its first four rows: it has no contours, so it paints through its image.
    Fill fill = squareFill(8, 0, 8, green, Fill::paintOver, "short");
    fill.packedMask.resize(4);
    ASSERT_EQ(FillRaster::LayerCache::shared().layers(fill)->path(), nullptr);
    const PixelSurface surface = paintedFill(fill, {}, 80, 80);
    EXPECT_EQ(surface.pixel(40, 5), green);
    EXPECT_EQ(surface.pixel(40, 30), green);
    EXPECT_EQ(surface.pixel(40, 50), 0u);
    EXPECT_EQ(surface.pixel(40, 75), 0u);
}

TEST(FillPainting, TooManyContoursPaintExactlyTheMaskAtGridSize) {
    // 128 × 80 separate dots in the top rows pass the outline's 10000 contours.
    const Fill fill = fillWhere(
        256, 256, [](int64_t x, int64_t y) { return x % 2 == 0 && y % 2 == 0 && y < 160; }, green,
        Fill::paintOver, "dots");
    ASSERT_EQ(FillRaster::LayerCache::shared().layers(fill)->path(), nullptr);
    const PixelSurface surface = paintedFill(fill, {}, 256, 256);
    int wrong = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            wrong += surface.pixel(x, y) != (fill.covers(x + 256 * y) ? green : 0u);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(FillPainting, CompositeImageIsTheFillAloneAtGridSizeAndPNGEncodesIt) {
    const Fill fill = squareFill(40, 10, 30, 0x8000A000);
    const std::optional<PixelSurface> image =
        FillRaster::compositeImage(fill, std::vector<Mark>{middleLine()}, {});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), 40);
    EXPECT_EQ(image->pixel(0, 0), 0u);
    EXPECT_TRUE(near(straight(image->pixel(20, 12)), 0x8000A000, 1));

    Fill tooWide = fill;
    tooWide.gridWidth = Fill::maxDimension + 1;
    EXPECT_FALSE(FillRaster::compositeImage(tooWide, {}, {}).has_value());

    const std::optional<std::vector<uint8_t>> bytes = FillRaster::png(*PixelSurface::make(1, 1));
    ASSERT_TRUE(bytes.has_value());
    const std::vector<uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes->begin()));
}

TEST(FillPainting, PainterResolvesRestylesAndGivesEachFillItsEarlierMarks) {
    // The restyle turns the line red; the fill under it then shows the red line on top.
    const Mark line = middleLine();
    const Fill fill = squareFill(100, 20, 80, green);
    const std::vector<Mark> marks{line, Mark::fill(fill),
                                  Mark::restyle(StyleEdit{"edit", "u", "d", "line", 0xFFFF0000})};
    const PixelSurface note = painted(marks);
    EXPECT_EQ(note.pixel(50, 50), 0xFFFF0000u);
    EXPECT_EQ(note.pixel(10, 50), 0xFFFF0000u);
    EXPECT_EQ(note.pixel(50, 30), green);
}
