#include "OrviCore/Fill/FillRasterMasks.h"

#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace orvi;
using FillRaster::Mask;

namespace {

// `count` pixels set out of `length`, from the start.
Mask firstSet(size_t count, size_t length) {
    Mask mask(length, 0);
    std::fill_n(mask.begin(), count, 1);
    return mask;
}

} // namespace

TEST(FillRasterMasks, SolidFromAlpha128AndSoftBelow) {
    const std::vector<uint8_t> alpha{0, 1, 127, 128, 255};
    const FillRaster::BoundaryMasks masks = FillRaster::boundaryMasksOf(alpha, 5, 1);
    EXPECT_EQ(masks.solid, (Mask{0, 0, 0, 1, 1}));
    EXPECT_EQ(masks.soft, (Mask{0, 1, 1, 0, 0}));
}

TEST(FillRasterMasks, MostlyOpaqueCountsInteriorSolidPixels) {
    // A 22 × 3 raster: its middle row has 20 interior pixels, each with four solid neighbours.
    const auto raster = [](int opaque, uint8_t rest) {
        std::vector<uint8_t> alpha(66, 255);
        for (int x = 1 + opaque; x < 21; ++x) {
            alpha[static_cast<size_t>(22 + x)] = rest;
        }
        return FillRaster::boundaryMasksOf(alpha, 22, 3).mostlyOpaque;
    };
    EXPECT_TRUE(raster(17, 249));  // 17 of 20 is 85 %
    EXPECT_FALSE(raster(16, 249)); // 80 %
    EXPECT_TRUE(raster(16, 250));  // 250 counts as opaque
    // Edge pixels never count, and no interior pixel at all is mostly opaque.
    EXPECT_TRUE(FillRaster::boundaryMasksOf(std::vector<uint8_t>(4, 128), 2, 2).mostlyOpaque);
    EXPECT_TRUE(FillRaster::boundaryMasksOf(std::vector<uint8_t>(9, 0), 3, 3).mostlyOpaque);
}

TEST(FillRasterMasks, CoincidenceAllowsThreePercentEitherWay) {
    // The mark is the first 100 pixels; a region of the first n pixels of 200.
    const Mask mark = firstSet(100, 200);
    const struct {
        size_t region;
        bool coincides;
    } cases[] = {{100, true}, {97, true}, {96, false}, {103, true}, {104, false}, {0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(FillRaster::coincides(firstSet(c.region, 200), mark, mark), c.coincides) << c.region;
    }
    // Coverage beyond the solid pixels absorbs the spill; an empty mark never coincides.
    EXPECT_TRUE(FillRaster::coincides(firstSet(110, 200), mark, firstSet(110, 200)));
    EXPECT_FALSE(FillRaster::coincides(firstSet(10, 200), Mask(200, 0), firstSet(10, 200)));
}

TEST(FillRasterMasks, InsideAllowsOnePercentOut) {
    const Mask region = firstSet(100, 300);
    EXPECT_TRUE(FillRaster::liesInside(region, firstSet(101, 300)));  // 1 of 101 out
    EXPECT_FALSE(FillRaster::liesInside(region, firstSet(102, 300))); // 2 of 102 out
    EXPECT_FALSE(FillRaster::liesInside(region, Mask(300, 0)));
}

TEST(FillRasterMasks, SampledMaskScalesTheGrid) {
    // A 2 × 2 grid with its top-left and bottom-right cells set, on a 4 × 3 raster.
    const Fill fill = *fixtures::fill("f", 2, 2, {true, false, false, true});
    EXPECT_EQ(FillRaster::sampledMask(fill, 4, 3), (Mask{
                                                       1, 1, 0, 0, //
                                                       1, 1, 0, 0, //
                                                       0, 0, 1, 1, //
                                                   }));
    // A mask shorter than its grid reads as clear cells.
    Fill cut = fill;
    cut.packedMask.clear();
    EXPECT_EQ(FillRaster::sampledMask(cut, 2, 2), Mask(4, 0));
}

TEST(FillRasterMasks, PixelsReadBackStraight) {
    PixelSurface surface = *PixelSurface::make(3, 1);
    const uint32_t premultiplied[] = {0x80400000, 0xFF123456, 0x00000000};
    std::memcpy(surface.bytes().data(), premultiplied, sizeof premultiplied);
    surface.markDirty();
    // 0x40 at alpha 128 is (64 + 255 × 64) / 128 = 128.
    EXPECT_EQ(FillRaster::argbPixels(surface), (std::vector<uint32_t>{0x80800000, 0xFF123456, 0}));
}

TEST(FillRasterMasks, OnlyLinesAndShapesAreWalls) {
    const NormalizedPoint a{0.1f, 0.1f, {}, {}};
    const NormalizedPoint b{0.9f, 0.9f, {}, {}};
    EXPECT_TRUE(FillRaster::isWall(Mark::ink(*fixtures::stroke("pen", {a, b}))));
    EXPECT_FALSE(FillRaster::isWall(Mark::ink(*fixtures::stroke("rub", {a, b}, DrawingTool::eraser))));
    EXPECT_FALSE(FillRaster::isWall(Mark::ink(*fixtures::stroke("flood", {a, b}, DrawingTool::fill))));
    EXPECT_FALSE(FillRaster::isWall(Mark::image(*fixtures::sticker("picture"))));
    const PlacedShape circle{ShapeKind::ellipse, 0xFF000000, 0.01f, 0};
    EXPECT_TRUE(FillRaster::isWall(
        Mark::image(*fixtures::sticker("shape", {0.5f, 0.5f, {}, {}}, 0.4f, 1, 0, circle))));
    EXPECT_FALSE(FillRaster::isWall(Mark::fill(*fixtures::fill("f", 1, 1, {true}))));
}
