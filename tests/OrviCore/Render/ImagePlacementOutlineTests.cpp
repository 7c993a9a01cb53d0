#include "OrviCore/Render/ImagePlacementOutline.h"

#include "OrviCore/Render/DrawingContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace orvi;
using ImagePlacement::OutlineShape;

namespace {

// A 9 × 9 plane with only its middle pixel inside.
OutlineShape dot() {
    std::vector<uint8_t> alpha(81, 0);
    alpha[4 * 9 + 4] = 128;
    alpha[0] = 127; // just below half: outside
    return OutlineShape(9, 9, alpha);
}

uint16_t cell(const OutlineShape& shape, int x, int y) {
    const int columns = shape.width() + 2 * shape.pad();
    return shape.distance()[static_cast<size_t>(y + shape.pad()) * columns + x + shape.pad()];
}

} // namespace

TEST(OutlineShapeTest, FieldHoldsExactDistancesInSixteenths) {
    const OutlineShape shape = dot();
    EXPECT_EQ(shape.pad(), 5); // ceil(9 / 4) + 2
    EXPECT_EQ(shape.distance().size(), 19u * 19u);
    EXPECT_EQ(cell(shape, 4, 4), 0);
    EXPECT_EQ(cell(shape, 7, 4), 48);
    EXPECT_EQ(cell(shape, 4, 1), 48);
    EXPECT_EQ(cell(shape, 7, 8), 80); // 3, 4, 5
    EXPECT_EQ(cell(shape, 5, 5), static_cast<uint16_t>(std::floor(std::sqrt(2.0) * 16)));
    EXPECT_EQ(cell(shape, 0, 0), 90); // √32 = 5.66, not 0
    EXPECT_EQ(cell(shape, -5, -5), static_cast<uint16_t>(std::floor(std::sqrt(162.0) * 16)));

    const OutlineShape empty(3, 2, std::vector<uint8_t>(6, 0));
    EXPECT_TRUE(std::ranges::all_of(empty.distance(), [](uint16_t d) { return d == 65535; }));
}

TEST(OutlineShapeTest, BorderMaskIsFullWithinTheDistanceAndFadesOverOnePixel) {
    const OutlineShape shape = dot();
    const std::shared_ptr<const PixelSurface> mask = shape.borderMask(2);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->format(), PixelFormat::a8);
    EXPECT_EQ(mask->width(), 13); // a margin of 2 each side
    EXPECT_EQ(mask->height(), 13);
    const auto grey = [&](int x, int y) { return mask->pixel(x + 2, y + 2) >> 24; };
    EXPECT_EQ(grey(4, 4), 255u);
    EXPECT_EQ(grey(6, 4), 255u); // distance 2
    EXPECT_EQ(grey(5, 6), 207u); // √5 is 35 sixteenths: 3 − 35 / 16 of 255
    EXPECT_EQ(grey(7, 4), 0u);   // distance 3
    EXPECT_EQ(grey(-2, -2), 0u);

    // Eighths of a pixel: nearby distances share one mask; the distance is kept within 1 ... pad − 1.
    EXPECT_EQ(shape.borderMask(2.04), mask);
    EXPECT_NE(shape.borderMask(2.1), mask);
    EXPECT_EQ(shape.borderMask(0.01)->width(), 11);
    EXPECT_EQ(shape.borderMask(100)->width(), 17);
    EXPECT_FALSE(shape.borderMask(std::numeric_limits<double>::quiet_NaN()));
}

TEST(OutlineShapeTest, LargePicturesAreReducedAndTheirShapeKept) {
    PixelSurface wide = *PixelSurface::make(1024, 256);
    {
        DrawingContext context(wide);
        context.fillRect({0, 0, 512, 256});
    }
    const std::shared_ptr<const OutlineShape> shape = OutlineShape::of(wide);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->width(), 512);
    EXPECT_EQ(shape->height(), 128);
    EXPECT_EQ(shape->pad(), 130);
    EXPECT_EQ(cell(*shape, 255, 64), 0);
    EXPECT_EQ(cell(*shape, 259, 64), 64); // the left half is inside, 4 pixels away
    EXPECT_EQ(OutlineShape::of(wide), shape);
}

TEST(OutlineShapeTest, ShapesAreKeptPerPictureUntilPushedOut) {
    const PixelSurface picture = *PixelSurface::make(8, 8);
    const std::shared_ptr<const OutlineShape> shape = OutlineShape::of(picture);
    ASSERT_TRUE(shape);
    EXPECT_EQ(OutlineShape::of(picture), shape);
    // The same size of picture is still another picture.
    std::vector<PixelSurface> others;
    for (size_t i = 0; i < OutlineShape::shapeLimit; ++i) {
        others.push_back(*PixelSurface::make(8, 8));
        EXPECT_NE(OutlineShape::of(others.back()), shape);
    }
    EXPECT_NE(OutlineShape::of(picture), shape);
}

TEST(OutlineShapeTest, ThreadsAskingAtOnceShareOneShape) {
    const PixelSurface picture = *PixelSurface::make(64, 64);
    std::vector<std::shared_ptr<const OutlineShape>> shapes(4);
    std::vector<std::shared_ptr<const PixelSurface>> masks(4);
    {
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < shapes.size(); ++i) {
            threads.emplace_back([&, i] {
                shapes[i] = OutlineShape::of(picture);
                masks[i] = shapes[i]->borderMask(3);
            });
        }
    }
    for (size_t i = 1; i < shapes.size(); ++i) {
        EXPECT_EQ(shapes[i], shapes[0]);
        EXPECT_EQ(masks[i], masks[0]);
    }
}
