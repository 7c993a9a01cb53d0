#include "OrviCore/Canvas/CanvasGeometry.h"
#include "OrviCore/Canvas/PhotoCrop.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvi;
using CanvasGeometry::Box;

namespace {

const float nan = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();
const CanvasAspectRatio threeByFour{3, 4};

} // namespace

TEST(CanvasGeometry, BoxFitsAndCentres) {
    EXPECT_EQ(CanvasGeometry::box(300, 600, threeByFour), (Box{0, 100, 300, 400}));
    EXPECT_EQ(CanvasGeometry::box(600, 300, threeByFour), (Box{187.5f, 0, 225, 300}));
    for (auto [w, h] : {std::pair{0.0f, 100.0f}, {100, -1}, {infinity, 100}, {100, nan}}) {
        const auto box = CanvasGeometry::box(w, h, threeByFour);
        EXPECT_EQ(box, Box::empty());
        EXPECT_TRUE(box.isEmpty());
    }
    const Box box{10, 20, 300, 400};
    EXPECT_EQ(box.centerX(), 160);
    EXPECT_EQ(box.centerY(), 220);
    EXPECT_FALSE(box.isEmpty());
}

TEST(CanvasGeometry, ViewedClampsScaleAndPan) {
    const Box fitted{0, 100, 400, 400};
    for (float scale : {0.5f, nan, infinity, 1.0f}) {
        EXPECT_EQ(CanvasGeometry::viewed(fitted, scale, 50, -50), fitted) << scale;
    }
    EXPECT_EQ(CanvasGeometry::viewed(fitted, 9, 0, 0), CanvasGeometry::viewed(fitted, 4, 0, 0));
    EXPECT_EQ(CanvasGeometry::viewed(fitted, 2, 0, 0), (Box{-200, -100, 800, 800}));
    EXPECT_EQ(CanvasGeometry::viewed(fitted, 2, 500, 0), CanvasGeometry::viewed(fitted, 2, 200, 0));
    EXPECT_EQ(CanvasGeometry::viewed(fitted, 2, 200, -900), (Box{0, -300, 800, 800}));
    EXPECT_EQ(CanvasGeometry::viewed(fitted, 2, nan, infinity), CanvasGeometry::viewed(fitted, 2, 0, 0));
    // A zoomed canvas always covers the fitted box.
    const auto zoomed = CanvasGeometry::viewed(fitted, 3, 1e9f, -1e9f);
    EXPECT_LE(zoomed.left, fitted.left);
    EXPECT_GE(zoomed.top + zoomed.height, fitted.top + fitted.height);
}

TEST(CanvasGeometry, Conversions) {
    const Box box{10, 20, 300, 400};
    EXPECT_EQ(CanvasGeometry::toSurfaceX(box, 0.5f), 160);
    EXPECT_EQ(CanvasGeometry::toSurfaceY(box, 1), 420);
    EXPECT_EQ(CanvasGeometry::toSurfaceWidth(box, 0.1f), 30);
    EXPECT_EQ(CanvasGeometry::toNormalized(box, 10, 20), (NormalizedPoint{0, 0, std::nullopt, std::nullopt}));
    EXPECT_EQ(CanvasGeometry::toNormalized(box, 310, 420),
              (NormalizedPoint{1, 1, std::nullopt, std::nullopt}));
    EXPECT_EQ(CanvasGeometry::toNormalized(box, -140, 620),
              (NormalizedPoint{-0.5f, 1.5f, std::nullopt, std::nullopt}));
    EXPECT_EQ(CanvasGeometry::toNormalized(Box::empty(), 0, 0), std::nullopt);
    EXPECT_EQ(CanvasGeometry::toNormalized(Box{0, 0, 10, -1}, 0, 0), std::nullopt);
}

TEST(CanvasGeometry, ZoomAboutKeepsTheAnchor) {
    const Box fitted{0, 100, 400, 400};
    EXPECT_EQ(CanvasGeometry::zoomAbout(fitted, 200, 300, 1, 0, 0, 2), (CanvasGeometry::View{2, 0, 0}));
    // Zooming about the top-left quarter point keeps that canvas point under the finger.
    const auto view = CanvasGeometry::zoomAbout(fitted, 100, 200, 1, 0, 0, 2);
    const auto viewed = CanvasGeometry::viewed(fitted, view.scale, view.panX, view.panY);
    EXPECT_FLOAT_EQ(CanvasGeometry::toSurfaceX(viewed, 0.25f), 100);
    EXPECT_FLOAT_EQ(CanvasGeometry::toSurfaceY(viewed, 0.25f), 200);
    // A start scale of 0 counts as 0.001: the ratio is huge and the pans clamp.
    EXPECT_EQ(CanvasGeometry::zoomAbout(fitted, 100, 200, 0, 0, 0, 2), (CanvasGeometry::View{2, 200, 200}));
    EXPECT_EQ(CanvasGeometry::zoomAbout(fitted, 100, 200, 1, 0, 0, nan), (CanvasGeometry::View{1, 0, 0}));
}

TEST(PhotoCrop, Invariant) {
    EXPECT_TRUE(PhotoCrop::make(0, 0, 1, 1, threeByFour, 3, std::nullopt));
    const struct {
        float left, top, right, bottom;
        int64_t turns;
    } refused[] = {{0.5f, 0, 0.5f, 1, 0}, {0, 0, 1.01f, 1, 0},   {nan, 0, 1, 1, 0},  {0, 0, 1, 1, 4},
                   {0, 0, 1, 1, -1},      {0, 0.6f, 1, 0.5f, 0}, {-0.1f, 0, 1, 1, 0}};
    for (const auto& c : refused) {
        EXPECT_FALSE(PhotoCrop::make(c.left, c.top, c.right, c.bottom, threeByFour, c.turns, std::nullopt));
    }
    const ImageFrame frame(0xFF000000, 0.1f, 0, RevisionWire::FrameStyle::plain);
    EXPECT_NE(PhotoCrop::make(0, 0, 1, 1, threeByFour, 0, frame),
              PhotoCrop::make(0, 0, 1, 1, threeByFour, 0, std::nullopt));
}

TEST(PhotoCrop, Framing) {
    const CanvasAspectRatio square{1, 1};
    const auto wide = PhotoCrop::framing(4000, 3000, 1, 0.5f, 0.5f, square, 0, std::nullopt);
    ASSERT_TRUE(wide);
    EXPECT_FLOAT_EQ(wide->left, 0.125f);
    EXPECT_FLOAT_EQ(wide->right, 0.875f);
    EXPECT_EQ(wide->top, 0);
    EXPECT_EQ(wide->bottom, 1);
    // One quarter turn: treated as 3000 × 4000.
    const auto turned = PhotoCrop::framing(4000, 3000, 1, 0.5f, 0.5f, square, 1, std::nullopt);
    EXPECT_EQ(turned->left, 0);
    EXPECT_EQ(turned->right, 1);
    EXPECT_FLOAT_EQ(turned->top, 0.125f);
    EXPECT_EQ(turned->quarterTurns, 1);
    // A centre in the corner pushes the crop there; zoom 7 acts as 5.
    const auto corner = PhotoCrop::framing(4000, 3000, 7, 0, 0, square, 0, std::nullopt);
    EXPECT_EQ(corner->left, 0);
    EXPECT_EQ(corner->top, 0);
    EXPECT_FLOAT_EQ(corner->right, 0.15f);
    EXPECT_FLOAT_EQ(corner->bottom, 0.2f);
    EXPECT_EQ(PhotoCrop::framing(4000, 3000, nan, nan, nan, square, 0, std::nullopt), wide);
    EXPECT_FALSE(PhotoCrop::framing(4000, 3000, 1, 0.5f, 0.5f, square, 4, std::nullopt));
    EXPECT_FALSE(PhotoCrop::framing(0, 3000, 1, 0.5f, 0.5f, square, 0, std::nullopt));
}

TEST(PhotoCrop, PixelRectangles) {
    const auto crop = PhotoCrop::make(0.1f, 0.1f, 0.9f, 0.9f, threeByFour, 0, std::nullopt);
    EXPECT_EQ(crop->pixels(1000, 1000), (PhotoCrop::PixelRect{200, 100, 600, 800}));
    const auto whole = PhotoCrop::make(0, 0, 1, 1, CanvasAspectRatio{16, 9}, 0, std::nullopt);
    EXPECT_EQ(whole->pixels(1920, 1080), (PhotoCrop::PixelRect{0, 0, 1920, 1080}));
    EXPECT_EQ(whole->pixels(1000, 1000), (PhotoCrop::PixelRect{4, 221, 992, 558}));
    // A tiny crop still cuts one multiple, clamped into the image.
    const auto tiny = PhotoCrop::make(0.99f, 0.99f, 1, 1, threeByFour, 0, std::nullopt);
    EXPECT_EQ(tiny->pixels(10, 10), (PhotoCrop::PixelRect{7, 6, 3, 4}));
    EXPECT_EQ(tiny->pixels(2, 2), (PhotoCrop::PixelRect{0, 0, 2, 2}));
    EXPECT_EQ(whole->pixels(0, 10), std::nullopt);
    // Huge sides and aspect ratios do not overflow: the width stops at the image's.
    const auto huge = PhotoCrop::make(0, 0, 1, 1, CanvasAspectRatio{INT64_MAX / 3 + 1, 1}, 0, std::nullopt);
    const auto cut = huge->pixels(INT64_MAX, 5);
    ASSERT_TRUE(cut);
    EXPECT_GE(cut->width, INT64_MAX / 3 * 2);
    EXPECT_GE(cut->x, 0);
    EXPECT_LE(cut->height, 5);
}
