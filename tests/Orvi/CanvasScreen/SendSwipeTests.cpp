#include "Orvi/CanvasScreen/SendSwipe.h"

#include <gtest/gtest.h>

using namespace orvi;

TEST(SendSwipe, AReleaseSendsFromTheDistanceOrAnUpwardFling) {
    struct Case {
        double translation;
        double fling;
        bool sends;
    };
    for (const Case& each : {
             Case{-96, 0, true},     // exactly the distance
             Case{-95, 0, false},    // one short
             Case{-95, -900, true},  // one short, flung up
             Case{-95, -899, false}, // not flung hard enough
             Case{-3, -900, true},   // a short upward flick
             Case{-200, 900, false}, // past the distance, flung back down
             Case{-200, 899, true},  // past it, a soft downward flick
             Case{20, -2000, false}, // a downward drag never sends
             Case{0, -900, false},   // no upward pull at all
         }) {
        SCOPED_TRACE(::testing::Message() << each.translation << " / " << each.fling);
        EXPECT_EQ(SendSwipe::sends(each.translation, each.fling), each.sends);
    }
}

TEST(SendSwipe, TheButtonRisesAtMostSixTenthsOfTheRowAndTheCardFollowsTheFinger) {
    SendSwipe swipe;
    swipe.changed(-50, true);
    EXPECT_DOUBLE_EQ(swipe.lift, -20);
    EXPECT_DOUBLE_EQ(swipe.sendPull, 50);
    swipe.changed(-1000, true);
    EXPECT_DOUBLE_EQ(swipe.lift, -57.6);
    EXPECT_DOUBLE_EQ(swipe.sendPull, 1000);
    EXPECT_DOUBLE_EQ(SendSwipe::tiltFor(swipe.sendPull), -7);
    EXPECT_DOUBLE_EQ(SendSwipe::tiltFor(450), -3.5);
    swipe.changed(40, true);
    EXPECT_DOUBLE_EQ(swipe.lift, 0);
    EXPECT_DOUBLE_EQ(swipe.sendPull, 0);
}

TEST(SendSwipe, ArmingReportsEachCrossingAndTheEndDisarms) {
    SendSwipe swipe;
    EXPECT_FALSE(swipe.changed(-95, true));
    EXPECT_TRUE(swipe.changed(-96, true));
    EXPECT_FALSE(swipe.changed(-120, true)); // still armed: no second tick
    EXPECT_FALSE(swipe.changed(-90, true));
    EXPECT_TRUE(swipe.changed(-100, true)); // armed again
    EXPECT_TRUE(swipe.ended(-100, 0));
    EXPECT_FALSE(swipe.sendArmed);
    EXPECT_DOUBLE_EQ(swipe.lift, 0);
}

TEST(SendSwipe, AVerticalMoveMakesASwipeEvenWhenNothingMayMove) {
    SendSwipe swipe;
    EXPECT_FALSE(swipe.changed(-10, false));
    EXPECT_FALSE(swipe.swipedFromButton);
    EXPECT_FALSE(swipe.changed(-200, false));
    EXPECT_TRUE(swipe.swipedFromButton);
    EXPECT_DOUBLE_EQ(swipe.lift, 0);
    EXPECT_DOUBLE_EQ(swipe.sendPull, 0);
    EXPECT_FALSE(swipe.sendArmed);
    SendSwipe down;
    down.changed(11, true);
    EXPECT_TRUE(down.swipedFromButton);
}

TEST(SwipeVelocity, AFlickOf450PointsASecondFlingsMinus900) {
    SwipeVelocity velocity;
    const auto start = std::chrono::steady_clock::time_point();
    velocity.add(start, 500);
    velocity.add(start + std::chrono::milliseconds(50), 477.5);
    velocity.add(start + std::chrono::milliseconds(100), 455);
    EXPECT_NEAR(SendSwipe::fling(velocity.predictedEnd(), 455), -900, 1e-9);
    // Samples older than a tenth of a second no longer count.
    velocity.add(start + std::chrono::milliseconds(400), 455);
    velocity.add(start + std::chrono::milliseconds(450), 455);
    EXPECT_NEAR(velocity.predictedEnd(), 455, 1e-9);
}
