#include "OrviCore/Fill/FillPainting.h"

#include "OrviCore/Fill/FloodFill.h"
#include "tests/OrviCore/Fill/FillPaintingFixtures.h"
#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace orvi;
using namespace orvi::testing;

namespace {

constexpr int side = 400;
constexpr uint32_t paper = 0xFFFFFFFF;

// A circle of radius `radius` round (cx, cy), leaving out `gapDegrees` at the right.
Mark ring(DrawingTool tool, float cx, float cy, float radius, float gapDegrees, uint32_t argb,
          float width = 0.012f) {
    Stroke stroke;
    stroke.strokeID = "ring" + std::to_string(cx) + std::to_string(cy);
    stroke.tool = tool;
    stroke.colorARGB = argb;
    stroke.width = width;
    const float from = gapDegrees / 2;
    const float to = 360 - gapDegrees / 2;
    for (int i = 0; i <= 96; ++i) {
        const float degrees = from + (to - from) * static_cast<float>(i) / 96;
        const float radians = degrees * std::numbers::pi_v<float> / 180;
        stroke.points.push_back({cx + radius * std::cos(radians), cy + radius * std::sin(radians), 0.6f,
                                 static_cast<uint32_t>(i * 12)});
    }
    return Mark::ink(std::move(stroke));
}

PixelSurface paperWith(const std::vector<Mark>& marks) {
    PixelSurface surface = *PixelSurface::make(side, side);
    DrawingContext context(surface);
    context.setFillColour(RGBA::fromARGB(paper));
    context.fillRect({0, 0, side, side});
    FillRaster::paintMarks(context, marks, {}, side, side);
    return surface;
}

// The fill a tap at (x, y) gives on the painted note: anything off the paper colour is ink.
Fill floodAt(const PixelSurface& note, int x, int y, uint32_t argb, uint32_t version, const std::string& id) {
    std::vector<uint32_t> pixels;
    FloodFill::Mask ink;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            pixels.push_back(note.pixel(column, row));
            ink.push_back(!FloodFill::matches(pixels.back(), paper, FloodFill::defaultTolerance));
        }
    }
    const std::optional<FloodFill::Mask> region = FloodFill::region(
        pixels, ink, side, side, x, y, argb, FloodFill::defaultTolerance, 3, 0, std::nullopt, neverCancelled);
    EXPECT_TRUE(region.has_value()) << id;
    std::vector<bool> cells(pixels.size());
    for (size_t i = 0; region && i < cells.size(); ++i) {
        cells[i] = (*region)[i] != 0;
    }
    return *Fill::make(id, "u", "d", side, side, version, argb, Fill::packed(cells));
}

struct GalleryCase {
    std::string name;
    std::vector<Mark> marks;
    int tapX;
    int tapY;
    uint32_t argb;
    uint32_t version;
};

} // namespace

TEST(FillPaintingGallery, BeforeAndAfterPictures) {
    const std::vector<GalleryCase> cases{
        {"closed-ring-under-lines",
         {ring(DrawingTool::pen, 0.5f, 0.5f, 0.3f, 0, 0xFF202020)},
         200,
         200,
         0xFF4CAF50,
         Fill::bordered},
        {"ring-with-gap-closed",
         {ring(DrawingTool::pen, 0.5f, 0.5f, 0.3f, 2.5f, 0xFF1040A0)},
         200,
         200,
         0xFFFF9800,
         Fill::bordered},
        {"pencil-ring-under-lines",
         {ring(DrawingTool::pencil, 0.5f, 0.5f, 0.3f, 0, 0xFF303030, 0.02f)},
         200,
         200,
         0xFFE91E63,
         Fill::bordered},
        {"nested-rings-paint-over",
         {ring(DrawingTool::pen, 0.5f, 0.5f, 0.35f, 0, 0xFF000000),
          ring(DrawingTool::marker, 0.5f, 0.5f, 0.15f, 0, 0xFFD03030, 0.03f)},
         200,
         100,
         0x802196F3,
         Fill::paintOver},
    };
    for (const GalleryCase& gallery : cases) {
        const PixelSurface before = paperWith(gallery.marks);
        const Fill fill =
            floodAt(before, gallery.tapX, gallery.tapY, gallery.argb, gallery.version, gallery.name);
        std::vector<Mark> after = gallery.marks;
        after.push_back(Mark::fill(fill));
        const PixelSurface painted = paperWith(after);
        writeForViewing(before, "fill-" + gallery.name + "-before");
        writeForViewing(painted, "fill-" + gallery.name + "-after");

        EXPECT_TRUE(fill.covers(gallery.tapX + side * gallery.tapY)) << gallery.name;
        EXPECT_FALSE(fill.covers(5 + side * 5)) << gallery.name; // the paper outside stays
        EXPECT_EQ(painted.pixel(5, 5), paper) << gallery.name;
        EXPECT_NE(painted.pixel(gallery.tapX, gallery.tapY), paper) << gallery.name;
    }
}
