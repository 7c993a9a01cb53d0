#include "OrviCore/Drawing/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvi;

TEST(ShapeKindTest, NamesAndWireNumbers) {
    EXPECT_EQ(shapeKindNamed("circle"), std::nullopt);
    EXPECT_EQ(shapeKindNamed("Rectangle"), std::nullopt);
    EXPECT_EQ(shapeKindNamed(""), std::nullopt);
    EXPECT_EQ(shapeKindNamed("hexagon"), ShapeKind::hexagon);
    EXPECT_EQ(shapeKindFromWire(0), std::nullopt);
    EXPECT_EQ(shapeKindFromWire(7), std::nullopt);
    EXPECT_EQ(shapeKindFromWire(6), ShapeKind::line);
    for (const ShapeKind kind : allShapeKinds) {
        EXPECT_EQ(shapeKindFromWire(wire(kind)), kind);
        EXPECT_EQ(shapeKindNamed(rawValue(kind)), kind);
    }
    EXPECT_EQ(sides(ShapeKind::pentagon), 5);
    EXPECT_FALSE(hasCorners(ShapeKind::ellipse));
    EXPECT_TRUE(hasCorners(ShapeKind::triangle));
}

TEST(ShapesTest, PolygonVerticesInABox) {
    const struct {
        ShapeKind kind;
        std::vector<Shapes::FloatPoint> expected;
    } cases[] = {
        {ShapeKind::rectangle, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
        {ShapeKind::triangle, {{50, 0}, {100, 100}, {0, 100}}},
        {ShapeKind::pentagon, {{50, 0}, {100, 38.2f}, {80.9f, 100}, {19.1f, 100}, {0, 38.2f}}},
        {ShapeKind::hexagon, {{50, 0}, {100, 25}, {100, 75}, {50, 100}, {0, 75}, {0, 25}}},
    };
    for (const auto& c : cases) {
        const auto points = Shapes::vertices(c.kind, 0, 0, 100, 100);
        ASSERT_EQ(points.size(), c.expected.size()) << rawValue(c.kind);
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.expected[i].x, 0.05) << rawValue(c.kind) << i;
            EXPECT_NEAR(points[i].y, c.expected[i].y, 0.05) << rawValue(c.kind) << i;
        }
    }
    EXPECT_TRUE(Shapes::vertices(ShapeKind::ellipse, 0, 0, 1, 1).empty());
}

TEST(ShapesTest, Outlines) {
    const auto ellipse = Shapes::outline(ShapeKind::ellipse, 200, 100, 0);
    ASSERT_EQ(ellipse.points.size(), 96u);
    EXPECT_TRUE(ellipse.closed);
    EXPECT_NEAR(ellipse.points[0].x, 0, 1e-9);
    EXPECT_NEAR(ellipse.points[0].y, -50, 1e-9);
    EXPECT_NEAR(ellipse.points[24].x, 100, 1e-9); // clockwise on screen: a quarter later is the right
    EXPECT_NEAR(ellipse.points[24].y, 0, 1e-9);

    EXPECT_EQ(Shapes::outline(ShapeKind::line, 10, 3, 1), (Shapes::Outline{{{-5, 0}, {5, 0}}, false}));

    const auto rectangle = Shapes::outline(ShapeKind::rectangle, 10, 4, 0);
    EXPECT_EQ(rectangle, (Shapes::Outline{{{-5, -2}, {5, -2}, {5, 2}, {-5, 2}}, true}));
    EXPECT_EQ(Shapes::outline(ShapeKind::rectangle, 10, 4, 0.0005f), rectangle);
}

TEST(ShapesTest, FullRoundingMakesQuarterCircles) {
    const std::vector<Shapes::FloatPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const auto rounded = Shapes::roundedCorners(square, 1);
    EXPECT_EQ(Shapes::roundedCorners(square, 7), rounded);
    // 90 degrees in 7.5-degree steps: 13 points a corner, the shared tangent points dropped.
    ASSERT_GE(rounded.size(), 4u * 12);
    for (const auto& point : rounded) {
        // Every point lies on the circle of radius 5 round the square's centre.
        EXPECT_NEAR(std::hypot(point.x - 5, point.y - 5), 5, 1e-4);
    }
    EXPECT_NEAR(rounded.front().x, 0, 1e-5);
    EXPECT_NEAR(rounded.front().y, 5, 1e-5);
}

TEST(ShapesTest, DegenerateSizesStayDefined) {
    const float infinity = std::numeric_limits<float>::infinity();
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    for (const ShapeKind kind : allShapeKinds) {
        for (const float size : {0.0f, infinity, notANumber, 3e38f}) {
            const auto outline = Shapes::outline(kind, size, 1, 1);
            EXPECT_FALSE(outline.points.empty()) << rawValue(kind) << size;
            EXPECT_EQ(Shapes::outline(kind, 1, 1, notANumber), Shapes::outline(kind, 1, 1, 0))
                << rawValue(kind);
        }
    }
}
