#include "OrviCore/Render/ImagePlacement.h"

#include "OrviCore/Drawing/Sticker.h"
#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

using namespace orvi;
using orvi::testing::pictureSticker;
using RevisionWire::FrameStyle;

TEST(StampHolesTest, SquareCornersPutHolesOnEveryEdgeAndTwoOnEachCorner) {
    const std::vector<ImagePlacement::Hole> holes = ImagePlacement::stampHoles({10, 20, 100, 100}, 0, 10);
    ASSERT_EQ(holes.size(), 32u); // 7 columns and 7 rows: 8 holes on each edge
    std::vector<double> topXs;
    int onCorners = 0;
    for (const ImagePlacement::Hole& hole : holes) {
        EXPECT_DOUBLE_EQ(hole.radius, 4.5);
        if (hole.y == 20) {
            topXs.push_back(hole.x);
        }
        const bool cornerX = hole.x == 10 || hole.x == 110;
        const bool cornerY = hole.y == 20 || hole.y == 120;
        onCorners += cornerX && cornerY;
        EXPECT_TRUE(cornerX || cornerY) << "off the edge: " << hole.x << "," << hole.y;
    }
    EXPECT_EQ(onCorners, 8);
    ASSERT_EQ(topXs.size(), 10u); // 8 of the top edge and the corner holes of the side edges
    std::ranges::sort(topXs);
    EXPECT_NEAR(topXs[2], 10 + 100.0 / 7, 1e-9);
    // A small rectangle still gets two spaces each way.
    EXPECT_EQ(ImagePlacement::stampHoles({0, 0, 5, 5}, 0, 10).size(), 12u);
}

TEST(StampHolesTest, RoundedCornersSpreadHolesEvenlyClockwiseAlongTheEdge) {
    const Rect outer{0, 0, 100, 100};
    const double corner = 20;
    const std::vector<ImagePlacement::Hole> holes = ImagePlacement::stampHoles(outer, corner, 10);
    // The perimeter is 2π·20 + 4·60 ≈ 365.7, over 13.5 a hole.
    ASSERT_EQ(holes.size(), 27u);
    EXPECT_DOUBLE_EQ(holes[0].x, 20);
    EXPECT_DOUBLE_EQ(holes[0].y, 0);
    const double step = (2 * std::numbers::pi * corner + 240) / 27;
    EXPECT_NEAR(holes[1].x, 20 + step, 1e-9);
    const auto angleAbout = [](const ImagePlacement::Hole& hole) {
        return std::atan2(hole.y - 50, hole.x - 50);
    };
    double previousAngle = -1;
    for (const ImagePlacement::Hole& hole : holes) {
        // On the edge: a straight side, or one corner radius from a corner's centre.
        const double cx = std::clamp(hole.x, corner, 100 - corner);
        const double cy = std::clamp(hole.y, corner, 100 - corner);
        EXPECT_NEAR(std::hypot(hole.x - cx, hole.y - cy), corner, 1e-9) << hole.x << "," << hole.y;
        // Clockwise on screen, once round: the angle about the middle, from the first hole, only grows.
        double angle = angleAbout(hole) - angleAbout(holes[0]);
        angle = angle < 0 ? angle + 2 * std::numbers::pi : angle;
        EXPECT_GT(angle, previousAngle);
        previousAngle = angle;
    }
    // Tiny corners still give at least eight holes; a corner beyond half the side is clamped.
    EXPECT_EQ(ImagePlacement::stampHoles({0, 0, 10, 10}, 1, 10).size(), 8u);
    EXPECT_EQ(ImagePlacement::stampHoles(outer, 80, 10), ImagePlacement::stampHoles(outer, 50, 10));
    EXPECT_TRUE(ImagePlacement::stampHoles(outer, 20, 0).empty());
    EXPECT_TRUE(ImagePlacement::stampHoles(outer, 20, 1e-9).empty()); // finer than anything shows
}

TEST(ImagePlacementTest, StartingCentreKeepsTheNewPictureOnTheCanvas) {
    struct Case {
        std::optional<NormalizedPoint> spot;
        float width;
        float x;
        float y;
    };
    const std::vector<Case> cases{
        {NormalizedPoint{0.95f, 0.1f}, 0.4f, 0.8f, 0.15f},
        {std::nullopt, 0.4f, 0.5f, 0.5f},
        {NormalizedPoint{0.95f, 0.1f}, 1.2f, 0.5f, 0.45f}, // wider than the canvas, not as tall
        {NormalizedPoint{0.95f, 0.1f}, 1.4f, 0.5f, 0.5f},  // larger both ways
        {NormalizedPoint{0.3f, 0.6f}, 0.4f, 0.3f, 0.6f},
        {NormalizedPoint{std::nanf(""), 0.6f}, 0.4f, 0.5f, 0.6f},
    };
    for (const Case& test : cases) {
        const NormalizedPoint centre = ImagePlacement::startingCentre(test.spot, 1, 0.75f, test.width);
        EXPECT_FLOAT_EQ(centre.x, test.x);
        EXPECT_FLOAT_EQ(centre.y, test.y);
        EXPECT_FALSE(centre.pressure);
        EXPECT_FALSE(centre.timeOffsetMillis);
    }
}

TEST(ImagePlacementTest, BorderReachAndFrameMargin) {
    struct Case {
        const char* name;
        Sticker sticker;
        float reach;
        float margin;
    };
    Sticker plain = pictureSticker(0.4f, 2);
    plain.frame = ImageFrame(0xFF000000u, 0.05f, 0, FrameStyle::plain);
    Sticker polaroid = plain;
    polaroid.frame->style = FrameStyle::polaroid;
    Sticker uncoloured = polaroid;
    uncoloured.frame = ImageFrame(std::nullopt, 0.05f, 0.5f, FrameStyle::polaroid);
    Sticker tall = pictureSticker(0.4f, 0.5f);
    tall.frame = plain.frame;
    Sticker bare = plain;
    bare.frame = ImageFrame(0xFF000000u, 0, 0, FrameStyle::polaroid);
    Sticker shape = pictureSticker(0.4f, 1);
    shape.shape = PlacedShape{ShapeKind::rectangle, 0xFF000000u, 0.02f, 0};
    Sticker text = plain;
    text.text = WrittenText{"hi", RevisionWire::TextFont::classic, 0xFF000000u, std::nullopt};
    const std::vector<Case> cases{
        {"plain: the border on the shorter side", plain, 0.01f, 0.01f},
        {"polaroid: deeper only at the bottom", polaroid, 0.01f, 0.035f},
        {"no colour: corners only, no deeper band", uncoloured, 0.01f, 0.01f},
        {"a tall picture's shorter side is its width", tall, 0.02f, 0.02f},
        {"a frame showing nothing", bare, 0, 0},
        {"no frame", pictureSticker(0.4f, 2), 0, 0},
        {"shape: half its line", shape, 0.01f, 0.01f},
        {"text", text, 0, 0},
    };
    for (const Case& test : cases) {
        EXPECT_FLOAT_EQ(ImagePlacement::borderReach(test.sticker), test.reach) << test.name;
        EXPECT_FLOAT_EQ(ImagePlacement::frameMargin(test.sticker), test.margin) << test.name;
    }
}

TEST(ImagePlacementTest, OpaqueLooksAtTheBlockAroundThePointInsideThePicture) {
    // A 10 × 10 picture over the middle half of a square canvas: pixel p spans x 0.25 + p / 20.
    const Sticker sticker = pictureSticker(0.5f, 1);
    const CanvasAspectRatio square{1, 1};
    uint8_t alphaAt55 = 255;
    const auto alpha = [&](int x, int y) -> uint8_t {
        EXPECT_TRUE(x >= 0 && x < 10 && y >= 0 && y < 10) << x << "," << y;
        return x == 5 && y == 5 ? alphaAt55 : (x == 0 && y == 0 ? 255 : 0);
    };
    const auto at = [](double px, double py) {
        return NormalizedPoint{float(0.25 + px / 20), float(0.25 + py / 20)};
    };
    const auto opaque = [&](NormalizedPoint point, float radius = 0) {
        return ImagePlacement::opaque(sticker, 10, 10, alpha, point, radius, square);
    };
    EXPECT_TRUE(opaque(at(5.5, 5.5)));
    EXPECT_TRUE(opaque(at(6.5, 4.5))); // at least one pixel each way
    EXPECT_FALSE(opaque(at(7.5, 5.5)));
    EXPECT_TRUE(opaque(at(7.5, 5.5), 0.1f)); // two pixels each way
    EXPECT_TRUE(opaque(at(-0.5, 1.5)));      // truncated towards zero: column 0 is in the block
    EXPECT_FALSE(opaque(at(-3, 5)));         // a block wholly left of the picture
    EXPECT_TRUE(opaque(at(40, 40), 1e30f));  // an endless reach is cut to the picture
    alphaAt55 = ImagePlacement::opaqueThreshold;
    EXPECT_FALSE(opaque(at(5.5, 5.5)));
    alphaAt55 = ImagePlacement::opaqueThreshold + 1;
    EXPECT_TRUE(opaque(at(5.5, 5.5)));
    EXPECT_FALSE(ImagePlacement::opaque(pictureSticker(0, 1), 10, 10, alpha, at(5.5, 5.5), 0, square));
    EXPECT_FALSE(ImagePlacement::opaque(sticker, 0, 10, alpha, at(5.5, 5.5), 0, square));
}

TEST(ImagePlacementTest, OpaqueIgnoresTheTurnAndFollowsTheCanvasShape) {
    // On a 1:2 canvas a square sticker of width 0.5 is a quarter of the canvas height tall.
    Sticker sticker = pictureSticker(0.5f, 1);
    sticker.rotationDegrees = 45;
    const auto bottomRow = [](int, int y) -> uint8_t { return y == 9 ? 255 : 0; };
    const CanvasAspectRatio tall{1, 2};
    EXPECT_TRUE(ImagePlacement::opaque(sticker, 10, 10, bottomRow, {0.5f, 0.5f + 0.125f * 0.95f}, 0, tall));
    EXPECT_FALSE(ImagePlacement::opaque(sticker, 10, 10, bottomRow, {0.5f, 0.5f + 0.125f * 0.5f}, 0, tall));
}
