#include "OrviPlatform/UI/PlayAnimation.h"
#include "OrviPlatform/UI/ScaleFadeEffect.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include <vector>

namespace orvi {
namespace {

class PlayAnimationTest : public testing::Test {
  protected:
    void TearDown() override { UIEnvironment::shared().reset(); }

    QObject context;
    ManualFrameClock frames;
    std::vector<double> steps;
    int finished = 0;
};

TEST_F(PlayAnimationTest, APlayedAnimationWaitsItsDelayFromTheFirstFrameThenEndsAtOne) {
    auto played = playAnimation(
        Animation::linear(0.25), 0.125, &context, [this](double f) { steps.push_back(f); },
        [this] { ++finished; }, frames);
    frames.advance(0);
    frames.advance(0.0625);
    EXPECT_TRUE(steps.empty()) << "still waiting";
    frames.advance(0.1875);
    frames.advance(0.125);
    frames.advance(0.125);
    EXPECT_EQ(steps, (std::vector<double>{0.5, 1}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(played->running());
    EXPECT_EQ(frames.running(), 0);
}

TEST_F(PlayAnimationTest, ARepeatingAnimationGoesOnAndAReversingOneComesBack) {
    auto forever = repeatAnimation(
        Animation::linear(1), false, &context, [this](double f) { steps.push_back(f); }, frames);
    for (double at : {0.0, 0.25, 0.5, 0.5}) {
        frames.advance(at);
    }
    forever.reset();
    frames.advance(0.25);
    EXPECT_EQ(steps, (std::vector<double>{0, 0.25, 0.75, 0.25}));

    steps.clear();
    auto back = repeatAnimation(
        Animation::linear(1), true, &context, [this](double f) { steps.push_back(f); }, frames);
    for (double at : {0.0, 0.5, 1.0, 0.25}) {
        frames.advance(at);
    }
    EXPECT_EQ(steps, (std::vector<double>{0, 0.5, 0.5, 0.25}));
}

TEST_F(PlayAnimationTest, UnderReduceMotionItEndsAtOnceAndARepeatStandsStill) {
    UIEnvironment::shared().setReduceMotion(true);
    auto played = playAnimation(
        Animation::easeOut(0.3), 1, &context, [this](double f) { steps.push_back(f); },
        [this] { ++finished; }, frames);
    EXPECT_EQ(steps, std::vector<double>{1});
    EXPECT_EQ(finished, 1);
    auto spinning = repeatAnimation(
        Animation::linear(0.9), false, &context, [this](double f) { steps.push_back(f); }, frames);
    frames.advance(0.5);
    EXPECT_EQ(steps.size(), 1u);
}

TEST(ScaleFadeEffect, DrawsTheWidgetSmallerAboutItsCentreAndFainter) {
    QWidget backdrop;
    backdrop.resize(100, 100);
    backdrop.setAutoFillBackground(true);
    backdrop.setPalette(QPalette(Qt::black));
    auto* square = new QWidget(&backdrop);
    square->setGeometry(0, 0, 100, 100);
    square->setAutoFillBackground(true);
    square->setPalette(QPalette(Qt::white));
    auto* effect = new ScaleFadeEffect;
    square->setGraphicsEffect(effect);
    effect->set(0.5, 0.5);
    const QImage seen = backdrop.grab().toImage();
    EXPECT_EQ(seen.pixelColor(10, 10), QColor(Qt::black)) << "outside the halved square";
    EXPECT_NEAR(seen.pixelColor(50, 50).red(), 128, 2);
    effect->set(1, 1);
    EXPECT_EQ(backdrop.grab().toImage().pixelColor(10, 10), QColor(Qt::white));
}

} // namespace
} // namespace orvi
