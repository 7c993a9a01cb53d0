#include "OrviPlatform/UI/Blur.h"
#include "OrviPlatform/UI/Shapes.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

TEST(Shapes, ContinuousCornersCutDeeperThanACircularArcButKeepTheEdgesStraight) {
    QRectF rect(0, 0, 200, 100);
    QPainterPath path = continuousRoundedRect(rect, 20);
    EXPECT_TRUE(path.contains(QPointF(100, 50)));
    EXPECT_FALSE(path.contains(QPointF(1, 1)));
    EXPECT_TRUE(path.contains(QPointF(100, 0.5))); // the middle of the top edge is straight
    EXPECT_FALSE(path.contains(QPointF(0.5, 18))); // a circular arc of radius 20 would hold this point
    EXPECT_TRUE(path.contains(QPointF(0.5, 50)));
    EXPECT_EQ(path.boundingRect(), rect);
}

TEST(Shapes, ARadiusOfHalfTheShortSideIsACapsule) {
    QRectF rect(0, 0, 120, 56);
    QPainterPath shape = continuousRoundedRect(rect, 28);
    QPainterPath pill = capsule(rect);
    for (QPointF point : {QPointF(2, 2), QPointF(28, 1), QPointF(60, 28), QPointF(1, 28), QPointF(119, 28)}) {
        EXPECT_EQ(shape.contains(point), pill.contains(point)) << point.x() << "," << point.y();
    }
    EXPECT_TRUE(pill.contains(QPointF(1, 28)));
    EXPECT_FALSE(pill.contains(QPointF(4, 4)));
}

TEST(Shapes, BlurSoftensAHardEdge) {
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    for (int y = 0; y < 20; ++y) {
        for (int x = 20; x < 40; ++x) {
            image.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    QImage soft = blurred(image, 6);
    ASSERT_EQ(soft.size(), image.size());
    int left = qRed(soft.pixel(18, 10)), right = qRed(soft.pixel(21, 10));
    EXPECT_GT(left, 10);
    EXPECT_LT(right, 245);
    EXPECT_LT(left, right);
}

} // namespace
} // namespace orvi
