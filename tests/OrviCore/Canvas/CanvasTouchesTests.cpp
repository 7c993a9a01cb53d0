#include "OrviCore/Canvas/CanvasTouches.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvi;
using Event = CanvasInputEvent;

namespace {

TouchSample finger(int64_t touch, float x, float y, double time = 0) {
    return TouchSample(touch, x, y, time, std::nullopt, false);
}

TouchSample pencil(int64_t touch, float x, float y, double time = 0) {
    return TouchSample(touch, x, y, time, 0.5f, true);
}

NormalizedPoint point(float x, float y, uint32_t millis, std::optional<float> pressure = std::nullopt) {
    return NormalizedPoint{x, y, pressure, millis};
}

CanvasTouches canvas() {
    CanvasTouches touches;
    touches.box = CanvasGeometry::Box{0, 0, 300, 400};
    return touches;
}

} // namespace

TEST(TouchSample, PressureIsNormalised) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        std::optional<float> given, kept;
    } cases[] = {{std::nullopt, std::nullopt},
                 {nan, 0.0f},
                 {inf, 0.0f},
                 {-inf, 0.0f},
                 {-1.0f, 0.0f},
                 {0.0f, 0.0f},
                 {0.4f, 0.4f},
                 {3.0f, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(TouchSample(1, 0, 0, 0, c.given, false).pressure, c.kept);
    }
}

TEST(CanvasTouches, OneFingerDraws) {
    auto touches = canvas();
    EXPECT_EQ(touches.began({finger(1, 30, 40, 10)}),
              (CanvasTouches::Events{Event::begin(point(0.1f, 0.1f, 0))}));
    EXPECT_TRUE(touches.isDrawing());
    EXPECT_EQ(touches.moved({finger(1, 60, 80, 10.016)}),
              (CanvasTouches::Events{Event::extend({point(0.2f, 0.2f, 16)})}));
    EXPECT_EQ(touches.moved({finger(1, 90, 120, 15)}),
              (CanvasTouches::Events{Event::extend({point(0.3f, 0.3f, 5000)})}));
    EXPECT_EQ(touches.moved({finger(1, 90, 120, 9)}),
              (CanvasTouches::Events{Event::extend({point(0.3f, 0.3f, 0)})}));
    EXPECT_EQ(touches.ended({finger(1, 90, 120, 15)}), (CanvasTouches::Events{Event::end()}));
    EXPECT_FALSE(touches.isDrawing());
    // Back to idle: the next touch draws again.
    EXPECT_EQ(touches.began({pencil(2, 0, 0, 20)}),
              (CanvasTouches::Events{Event::begin(point(0, 0, 0, 0.5f))}));
}

TEST(CanvasTouches, MovesInOneBatchMakeOneExtend) {
    auto touches = canvas();
    touches.began({finger(1, 0, 0, 0)});
    // Another touch in the batch only updates what is down; points outside the canvas are kept.
    const auto events =
        touches.moved({finger(1, 30, 40, 0.008), finger(9, 1, 1, 0.008), finger(1, -30, 440, 0.0165)});
    EXPECT_EQ(events, (CanvasTouches::Events{Event::extend({point(0.1f, 0.1f, 8), point(-0.1f, 1.1f, 17)})}));
    EXPECT_TRUE(touches.moved({finger(9, 5, 5, 0.02)}).empty());
}

TEST(CanvasTouches, SecondFingerPinches) {
    auto touches = canvas();
    touches.began({finger(1, 100, 200)});
    EXPECT_EQ(touches.began({finger(2, 200, 200)}), (CanvasTouches::Events{Event::cancel()}));
    EXPECT_FALSE(touches.isDrawing());
    // Apart to twice the distance about the same midpoint: scale 2, zoomed about (150, 200).
    const auto zoomed = touches.moved({finger(1, 50, 200), finger(2, 250, 200)});
    EXPECT_EQ(zoomed, (CanvasTouches::Events{Event::view(2, 0, 0)}));
    // The midpoint's travel pans the canvas.
    EXPECT_EQ(touches.moved({finger(1, 70, 210), finger(2, 270, 210)}),
              (CanvasTouches::Events{Event::view(2, 20, 10)}));
    // A third finger is only recorded.
    EXPECT_TRUE(touches.began({finger(3, 10, 10)}).empty());
    EXPECT_EQ(touches.moved({finger(3, 0, 0), finger(1, 70, 210)}),
              (CanvasTouches::Events{Event::view(2, 20, 10)}));
    // Lifting a pinch finger ends the gesture; the other finger's moves then do nothing.
    EXPECT_TRUE(touches.ended({finger(1, 70, 210)}).empty());
    EXPECT_TRUE(touches.moved({finger(2, 10, 10)}).empty());
    EXPECT_TRUE(touches.began({finger(4, 10, 10)}).empty());
    touches.ended({finger(2, 0, 0), finger(3, 0, 0), finger(4, 0, 0)});
    EXPECT_EQ(touches.began({finger(5, 0, 0)}).size(), 1u);
}

TEST(CanvasTouches, TwoFingersInOneCallback) {
    auto touches = canvas();
    const auto events = touches.began({finger(1, 100, 200), finger(2, 200, 200)});
    EXPECT_EQ(events, (CanvasTouches::Events{Event::begin(point(1 / 3.0f, 0.5f, 0)), Event::cancel()}));
    EXPECT_EQ(touches.moved({finger(2, 300, 200)}), (CanvasTouches::Events{Event::view(2, 50, 0)}));
}

TEST(CanvasTouches, PinchStaysWithinZoomBounds) {
    auto touches = canvas();
    touches.began({finger(1, 140, 200), finger(2, 160, 200)});
    auto events = touches.moved({finger(1, 0, 200), finger(2, 1000, 200)});
    EXPECT_EQ(touches.scale(), 4);
    events = touches.moved({finger(1, 149, 200), finger(2, 151, 200)});
    EXPECT_EQ(events, (CanvasTouches::Events{Event::view(1, 0, 0)}));
    // Dragged far away, the zoomed canvas still covers the fitted box.
    touches.moved({finger(1, 0, 200), finger(2, 1000, 200)});
    touches.moved({finger(1, 5000, 9000), finger(2, 6000, 9000)});
    const auto viewed = touches.viewedBox();
    EXPECT_LE(viewed.left, 0);
    EXPECT_LE(viewed.top, 0);
    EXPECT_GE(viewed.left + viewed.width, 300);
    EXPECT_GE(viewed.top + viewed.height, 400);
}

TEST(CanvasTouches, FingerMovesPansAndThePencilDraws) {
    auto touches = canvas();
    touches.setView(2, 0, 0);
    touches.fingerMoves = true;
    EXPECT_TRUE(touches.began({finger(1, 100, 100)}).empty());
    EXPECT_EQ(touches.moved({finger(1, 110, 95), finger(1, 130, 90)}),
              (CanvasTouches::Events{Event::view(2, 30, -10)}));
    const auto drawn = touches.began({pencil(2, 150, 200, 3)});
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Event::Begin>(drawn[0].event));
    EXPECT_TRUE(touches.isDrawing());
}

TEST(CanvasTouches, FingerMovesSecondFingerPinches) {
    auto touches = canvas();
    touches.fingerMoves = true;
    touches.began({finger(1, 100, 200)});
    EXPECT_TRUE(touches.began({finger(2, 200, 200)}).empty());
    EXPECT_EQ(touches.moved({finger(1, 50, 200), finger(2, 250, 200)}),
              (CanvasTouches::Events{Event::view(2, 0, 0)}));
}

TEST(CanvasTouches, WithoutACanvasNothingHappens) {
    CanvasTouches touches;
    EXPECT_TRUE(touches.began({finger(1, 10, 10)}).empty());
    EXPECT_TRUE(touches.moved({finger(1, 20, 20)}).empty());
    touches.box = CanvasGeometry::Box{0, 0, 300, 400};
    EXPECT_TRUE(touches.began({finger(2, 10, 10)}).empty()); // still finished until all lift
    EXPECT_TRUE(touches.ended({finger(1, 0, 0), finger(2, 0, 0)}).empty());
    EXPECT_EQ(touches.began({finger(3, 0, 0)}).size(), 1u);
}

TEST(CanvasTouches, CancelledDrawingTouchCancels) {
    auto touches = canvas();
    touches.began({finger(1, 10, 10)});
    EXPECT_EQ(touches.cancelled({finger(1, 10, 10)}), (CanvasTouches::Events{Event::cancel()}));
    EXPECT_FALSE(touches.isDrawing());
    // A cancelled pinch finger leaves a pinch that yields nothing.
    touches.began({finger(1, 100, 200), finger(2, 200, 200)});
    touches.began({finger(3, 0, 0)});
    EXPECT_TRUE(touches.cancelled({finger(1, 0, 0)}).empty());
    EXPECT_TRUE(touches.moved({finger(2, 300, 200)}).empty());
}

TEST(CanvasTouches, SetViewClamps) {
    auto touches = canvas();
    touches.setView(9, 1000, -1000);
    EXPECT_EQ(touches.scale(), 4);
    EXPECT_EQ(touches.panX(), 450);
    EXPECT_EQ(touches.panY(), -600);
    touches.setView(std::numeric_limits<float>::quiet_NaN(), 5, 5);
    EXPECT_EQ(touches.scale(), 1);
    EXPECT_EQ(touches.panX(), 0);
    CanvasTouches empty;
    empty.setView(3, 10, 10);
    EXPECT_EQ(empty.scale(), 1);
    EXPECT_EQ(empty.panY(), 0);
}
