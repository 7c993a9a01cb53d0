#include "OrviCore/Canvas/ShapePlacement.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include <gtest/gtest.h>

using namespace orvi;
using orvi::fixtures::at;

namespace {

void expectNear(const NormalizedPoint& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-6);
    EXPECT_NEAR(actual.y, y, 1e-6);
    EXPECT_EQ(actual.pressure, std::nullopt);
    EXPECT_EQ(actual.timeOffsetMillis, std::nullopt);
}

} // namespace

TEST(ShapeDrag, SnappedCorner) {
    const struct {
        ShapeKind kind;
        NormalizedPoint anchor, corner;
        float aspect;
        float x, y;
    } cases[] = {
        {ShapeKind::line, at(0.2f, 0.5f), at(0.8f, 0.52f), 1, 0.8f, 0.5f},      // level
        {ShapeKind::line, at(0.5f, 0.5f), at(0.51f, 0.9f), 1, 0.5f, 0.9f},      // upright
        {ShapeKind::line, at(0.2f, 0.2f), at(0.5f, 0.51f), 1, 0.51f, 0.51f},    // 45 degrees
        {ShapeKind::rectangle, at(0.5f, 0.5f), at(0.8f, 0.78f), 1, 0.8f, 0.8f}, // square
        {ShapeKind::ellipse, at(0.9f, 0.5f), at(1.0f, 0.605f), 1, 1.0f, 0.6f},  // shrunk onto the canvas
        {ShapeKind::rectangle, at(0.5f, 0.5f), at(1.4f, 0.6f), 1, 1.0f, 0.6f},  // only clamped
        {ShapeKind::rectangle, at(0.2f, 0.2f), at(0.2f, 0.2f), 1, 0.2f, 0.2f},  // no drag
        {ShapeKind::rectangle, at(0.5f, 0.5f), at(0.76f, 0.7f), 0.75f, 0.7666667f, 0.7f}, // square on 3:4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.kind)) + " to " + std::to_string(c.corner.x));
        expectNear(Shapes::snapped(c.kind, c.anchor, c.corner, c.aspect), c.x, c.y);
    }
}

TEST(ShapeDrag, Placement) {
    const auto box = Shapes::placement(ShapeKind::rectangle, at(0.2f, 0.3f), at(0.5f, 0.7f), 0.75f);
    ASSERT_TRUE(box);
    expectNear(box->center, 0.35f, 0.5f);
    EXPECT_FLOAT_EQ(box->width, 0.3f);
    EXPECT_FLOAT_EQ(box->aspectRatio, 0.5625f);
    EXPECT_EQ(box->rotationDegrees, 0);
    EXPECT_EQ(Shapes::placement(ShapeKind::rectangle, at(0.5f, 0.7f), at(0.2f, 0.3f), 0.75f), box);

    const auto diagonal = Shapes::placement(ShapeKind::line, at(0.2f, 0.2f), at(0.5f, 0.5f), 1);
    EXPECT_NEAR(diagonal->width, 0.4243f, 1e-4);
    EXPECT_EQ(diagonal->aspectRatio, Shapes::lineAspect);
    EXPECT_FLOAT_EQ(diagonal->rotationDegrees, 45);
    EXPECT_FLOAT_EQ(Shapes::placement(ShapeKind::line, at(0.5f, 0.5f), at(0.5f, 0.2f), 1)->rotationDegrees,
                    270);
    EXPECT_FLOAT_EQ(Shapes::placement(ShapeKind::line, at(0.5f, 0.5f), at(0.2f, 0.5f), 1)->rotationDegrees,
                    180);

    EXPECT_FALSE(Shapes::placement(ShapeKind::rectangle, at(0.5f, 0.5f), at(0.51f, 0.8f), 1));
    EXPECT_FALSE(Shapes::placement(ShapeKind::ellipse, at(0.5f, 0.5f), at(0.8f, 0.51f), 1));
    EXPECT_FALSE(Shapes::placement(ShapeKind::line, at(0.5f, 0.5f), at(0.515f, 0.5f), 1));
    EXPECT_TRUE(Shapes::placement(ShapeKind::line, at(0.5f, 0.5f), at(0.53f, 0.5f), 1));
}
