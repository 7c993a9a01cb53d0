#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

class AnimationTest : public ::testing::Test {
  protected:
    void SetUp() override { AnimationClock::install(&clock); }
    void TearDown() override {
        AnimationClock::install(nullptr);
        UIEnvironment::shared().reset();
    }
    ManualAnimationClock clock;
};

TEST_F(AnimationTest, CurvesStartAtZeroEndAtOneAndEaseOutLeadsLinear) {
    for (Animation animation : {Animation::linear(0.2), Animation::easeIn(0.2), Animation::easeOut(0.2),
                                Animation::easeInOut(0.2), Animation::spring(0.3, 0.8)}) {
        EXPECT_EQ(animation.value(0), 0);
        EXPECT_EQ(animation.value(animation.duration), 1);
    }
    Animation easeOut = Animation::easeOut(1);
    // cubic-bezier(0, 0, 0.58, 1): x = 0.5 at the curve parameter 0.62575, where y = 0.68464.
    EXPECT_NEAR(easeOut.value(0.5), 0.68464, 1e-4);
    double previous = 0;
    for (double t = 0.05; t <= 1; t += 0.05) {
        EXPECT_GT(easeOut.value(t), previous);
        EXPECT_GE(easeOut.value(t), t - 1e-9);
        previous = easeOut.value(t);
    }
}

TEST_F(AnimationTest, SpringsSettleWithinTheirDurationAndUnderdampedOnesOvershoot) {
    Animation critical = Animation::spring(0.5, 1);
    Animation bouncy = Animation::spring(0.5, 0.3);
    EXPECT_LT(critical.duration, bouncy.duration);
    EXPECT_NEAR(bouncy.value(bouncy.duration * 0.999), 1, 2e-3);
    double peak = 0;
    for (double t = 0; t < bouncy.duration; t += 0.01) {
        peak = std::max(peak, bouncy.value(t));
        EXPECT_LE(critical.value(t), 1 + 1e-9);
    }
    EXPECT_GT(peak, 1.2);
}

TEST_F(AnimationTest, CompletionRunsWhenTheAnimationIsLogicallyComplete) {
    int completed = 0;
    std::optional<Animation> seen;
    withAnimation(
        Animation::easeOut(0.18), [&] { seen = currentAnimation(); }, nullptr, [&] { ++completed; });
    EXPECT_EQ(seen, Animation::easeOut(0.18));
    EXPECT_FALSE(currentAnimation());
    clock.advance(179);
    EXPECT_EQ(completed, 0);
    clock.advance(1);
    EXPECT_EQ(completed, 1);
}

TEST_F(AnimationTest, CompletionRunsAtOnceWithoutAnAnimationOrUnderReduceMotion) {
    int completed = 0;
    withAnimation(
        std::nullopt, [] {}, nullptr, [&] { ++completed; });
    EXPECT_EQ(completed, 1);
    UIEnvironment::shared().setReduceMotion(true);
    std::optional<Animation> seen = Animation::linear(1);
    withAnimation(
        Animation::easeOut(0.24), [&] { seen = currentAnimation(); }, nullptr, [&] { ++completed; });
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(seen);
    EXPECT_EQ(clock.pending(), 0);
}

TEST_F(AnimationTest, ASupersededChangeStillCompletesAndADestroyedContextDropsIt) {
    std::vector<int> order;
    withAnimation(
        Animation::easeOut(0.24), [] {}, nullptr, [&] { order.push_back(1); });
    withAnimation(
        Animation::easeOut(0.10), [] {}, nullptr, [&] { order.push_back(2); });
    {
        QObject context;
        withAnimation(
            Animation::linear(0.05), [] {}, &context, [&] { order.push_back(3); });
    }
    clock.advance(1000);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

} // namespace
} // namespace orvi
