#include "OrviPlatform/UI/AnimatedValue.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvi {
namespace {

class AnimatedValueTest : public ::testing::Test {
  protected:
    void TearDown() override { UIEnvironment::shared().reset(); }

    QObject context;
    ManualFrameClock frames;
    std::vector<double> seen;
    AnimatedValue value{0, &context, [this] { seen.push_back(value.value()); }, frames};
};

TEST_F(AnimatedValueTest, OutsideAnAnimationItJumpsAndInsideOneItFollowsTheCurveFrameByFrame) {
    value.set(10);
    EXPECT_EQ(seen, std::vector<double>{10});
    EXPECT_FALSE(value.moving());

    withAnimation(Animation::linear(0.2), [&] { value.set(20); });
    EXPECT_EQ(value.value(), 10) << "it moves on the frames, not at once";
    EXPECT_TRUE(value.moving());
    frames.advance(0.05); // the first frame starts the run
    frames.advance(0.1);
    EXPECT_DOUBLE_EQ(value.value(), 15);
    frames.advance(0.1);
    EXPECT_EQ(value.value(), 20);
    EXPECT_FALSE(value.moving());
    EXPECT_EQ(frames.running(), 0);
    frames.advance(0.1);
    EXPECT_EQ(seen.back(), 20);
    EXPECT_EQ(seen.size(), 4u) << "a landed value takes no more frames";
}

TEST_F(AnimatedValueTest, ANewTargetTakesOverFromWhereTheValueStands) {
    withAnimation(Animation::linear(0.2), [&] { value.set(100); });
    frames.advance(0.05);
    frames.advance(0.1);
    ASSERT_DOUBLE_EQ(value.value(), 50);
    withAnimation(Animation::linear(0.2), [&] { value.set(0); });
    frames.advance(0.05);
    frames.advance(0.1);
    EXPECT_DOUBLE_EQ(value.value(), 25);
    value.set(70);
    EXPECT_EQ(value.value(), 70) << "a change without an animation cuts the run short";
    frames.advance(0.1);
    EXPECT_EQ(value.value(), 70);
}

TEST_F(AnimatedValueTest, ASpringOvershootsAndReduceMotionJumps) {
    withAnimation(Animation::spring(0.3, 0.6), [&] { value.set(-50); });
    double lowest = 0;
    for (int frame = 0; frame < 60 && value.moving(); ++frame) {
        frames.advance(1.0 / 30);
        lowest = std::min(lowest, value.value());
    }
    EXPECT_LT(lowest, -50);
    EXPECT_EQ(value.value(), -50);

    UIEnvironment::shared().setReduceMotion(true);
    withAnimation(Animation::easeOut(0.3), [&] { value.set(0); });
    EXPECT_EQ(value.value(), 0);
    withoutAnimation([&] { value.set(5); });
    EXPECT_EQ(value.value(), 5);
}

} // namespace
} // namespace orvi
