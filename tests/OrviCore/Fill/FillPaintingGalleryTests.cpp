#include "OrviCore/Fill/FillPainting.h"

#include "OrviCore/Fill/FillRaster.h"
#include "tests/OrviCore/Fill/FillPaintingFixtures.h"
#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace orvi;
using namespace orvi::testing;
using orvi::FillRaster::FillRequest;
using orvi::FillRaster::RegionResult;

namespace {

constexpr int gallerySide = 400;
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
    PixelSurface surface = *PixelSurface::make(gallerySide, gallerySide);
    DrawingContext context(surface);
    context.setFillColour(RGBA::fromARGB(paper));
    context.fillRect({0, 0, gallerySide, gallerySide});
    FillRaster::paintMarks(context, marks, {}, gallerySide, gallerySide);
    return surface;
}

// The fill a tap at pixel (x, y) of the note makes, through the whole fill operation.
std::optional<Fill> tapped(const std::vector<Mark>& marks, int x, int y, uint32_t argb,
                           const std::string& id) {
    FillRequest request;
    request.aspectRatio = {1, 1};
    request.tap = {static_cast<float>(x) / gallerySide, static_cast<float>(y) / gallerySide};
    request.colorARGB = argb;
    request.fillID = id;
    request.authorUserID = "u";
    request.authorDeviceID = "d";
    request.paperARGB = paper;
    // A raster the size of the picture keeps the test quick; the tolerances scale with it.
    const RegionResult result = FillRaster::operation(marks, {}, request, {gallerySide, gallerySide});
    return result.created() ? std::optional(*result.created()) : std::nullopt;
}

struct GalleryCase {
    std::string name;
    std::vector<Mark> marks;
    int tapX;
    int tapY;
    uint32_t argb;
};

} // namespace

TEST(FillPaintingGallery, BeforeAndAfterPictures) {
    const std::vector<GalleryCase> cases{
        {"closed-ring-under-lines",
         {ring(DrawingTool::pen, 0.5f, 0.5f, 0.3f, 0, 0xFF202020)},
         200,
         200,
         0xFF4CAF50},
        {"ring-with-gap-closed",
         {ring(DrawingTool::pen, 0.5f, 0.5f, 0.3f, 2.5f, 0xFF1040A0)},
         200,
         200,
         0xFFFF9800},
        {"pencil-ring-under-lines",
         {ring(DrawingTool::pencil, 0.5f, 0.5f, 0.3f, 0, 0xFF303030, 0.02f)},
         200,
         200,
         0xFFE91E63},
        {"between-nested-rings",
         {ring(DrawingTool::pen, 0.5f, 0.5f, 0.35f, 0, 0xFF000000),
          ring(DrawingTool::marker, 0.5f, 0.5f, 0.15f, 0, 0xFFD03030, 0.03f)},
         200,
         100,
         0x802196F3},
    };
    for (const GalleryCase& gallery : cases) {
        const PixelSurface before = paperWith(gallery.marks);
        const std::optional<Fill> fill =
            tapped(gallery.marks, gallery.tapX, gallery.tapY, gallery.argb, gallery.name);
        ASSERT_TRUE(fill.has_value()) << gallery.name;
        std::vector<Mark> after = gallery.marks;
        after.push_back(Mark::fill(*fill));
        const PixelSurface painted = paperWith(after);
        writeForViewing(before, "fill-" + gallery.name + "-before");
        writeForViewing(painted, "fill-" + gallery.name + "-after");

        EXPECT_FALSE(fill->covers(NormalizedPoint{0.01f, 0.01f})) << gallery.name; // the paper outside stays
        EXPECT_EQ(painted.pixel(5, 5), paper) << gallery.name;
        EXPECT_NE(painted.pixel(gallery.tapX, gallery.tapY), paper) << gallery.name;
    }
}
