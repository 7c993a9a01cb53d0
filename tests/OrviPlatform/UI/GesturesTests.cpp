#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/Gestures.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace orvi {
namespace {

// A parent that keeps what reaches it, so that a touch passed on can be seen.
class Backdrop : public QWidget {
  public:
    std::vector<std::pair<QEvent::Type, QPoint>> received;

  protected:
    void mousePressEvent(QMouseEvent* event) override { keep(event); }
    void mouseMoveEvent(QMouseEvent* event) override { keep(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { keep(event); }

  private:
    void keep(QMouseEvent* event) { received.emplace_back(event->type(), event->position().toPoint()); }
};

class GesturesTest : public testing::Test {
  protected:
    GesturesTest() {
        AnimationClock::install(&timers);
        backdrop.resize(400, 400);
        target = new QWidget(&backdrop);
        target->setGeometry(100, 100, 160, 213);
        gestures =
            new Gestures(target, {[this] { seen.push_back("tap"); }, [this] { seen.push_back("long"); },
                                  [this](double t) { changed.push_back(t); },
                                  [this](double t, double v) { ended.emplace_back(t, v); }});
        backdrop.show();
    }
    ~GesturesTest() override { AnimationClock::install(nullptr); }

    // Moves the held mouse to `at` `ms` milliseconds after the last event.
    void moveTo(QPoint at, int ms = 10) { QTest::mouseMove(target, at, ms); }

    ManualAnimationClock timers;
    Backdrop backdrop;
    QWidget* target;
    Gestures* gestures;
    std::vector<std::string> seen;
    std::vector<double> changed;
    std::vector<std::pair<double, double>> ended;
};

TEST_F(GesturesTest, APressLiftedWithinTheSlopIsATapAndOneHeldHalfASecondIsALongPress) {
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(50, 50));
    moveTo(QPoint(56, 56)); // under 10 points
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(56, 56));
    EXPECT_EQ(seen, std::vector<std::string>{"tap"});

    seen.clear();
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(50, 50));
    timers.advance(499);
    EXPECT_TRUE(seen.empty());
    timers.advance(1);
    EXPECT_EQ(seen, std::vector<std::string>{"long"});
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(seen, std::vector<std::string>{"long"}) << "a long press is no tap";
    EXPECT_TRUE(backdrop.received.empty());
}

TEST_F(GesturesTest, MovingTenPointsOrTurningItOffStopsTheLongPress) {
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(50, 50));
    moveTo(QPoint(50, 60));
    timers.advance(600);
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(50, 60));
    EXPECT_TRUE(seen.empty()) << "neither a long press nor a tap";

    gestures->setLongPressEnabled(false);
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(50, 50));
    timers.advance(600);
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(seen, std::vector<std::string>{"tap"});
}

TEST_F(GesturesTest, ASidewaysPanReportsItsTranslationAndTheVelocityOfItsLastTenthOfASecond) {
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(20, 100));
    moveTo(QPoint(32, 104), 10); // 12 points sideways: the pan begins
    moveTo(QPoint(60, 140), 20); // turning down keeps it a pan
    moveTo(QPoint(80, 180), 200);
    moveTo(QPoint(100, 180), 50);
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(110, 180), 50);
    EXPECT_EQ(changed, (std::vector<double>{12, 40, 60, 80}));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].first, 90);
    // The window of 100 ms reaches back to the move at (80, 180): 30 points in 100 ms.
    EXPECT_NEAR(ended[0].second, 300, 1e-9);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(backdrop.received.empty());
}

TEST_F(GesturesTest, AMostlyVerticalOrDiagonalStartGoesOnToTheParentFromThePress) {
    for (const QPoint end : {QPoint(50, 80), QPoint(42, 52)}) { // down, and exactly 45 degrees
        backdrop.received.clear();
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(30, 40));
        moveTo(end);
        moveTo(end + QPoint(0, 30));
        QTest::mouseRelease(target, Qt::LeftButton, {}, end + QPoint(0, 30));
        EXPECT_TRUE(changed.empty());
        EXPECT_TRUE(ended.empty());
        EXPECT_TRUE(seen.empty());
        const std::vector<std::pair<QEvent::Type, QPoint>> expected{
            {QEvent::MouseButtonPress, QPoint(130, 140)},
            {QEvent::MouseMove, end + QPoint(100, 100)},
            {QEvent::MouseMove, end + QPoint(100, 130)},
            {QEvent::MouseButtonRelease, end + QPoint(100, 130)},
        };
        EXPECT_EQ(backdrop.received, expected);
    }
}

TEST_F(GesturesTest, AnOffPanPassesTheTouchOnAndACutShortPanEndsWithZeros) {
    gestures->setPanEnabled(false);
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(20, 100));
    moveTo(QPoint(50, 100));
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(50, 100));
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(backdrop.received.size(), 3u);

    gestures->setPanEnabled(true);
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(20, 100));
    moveTo(QPoint(50, 100));
    gestures->setPanEnabled(false);
    EXPECT_EQ(ended, (std::vector<std::pair<double, double>>{{0, 0}}));

    gestures->setPanEnabled(true);
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(20, 100));
    moveTo(QPoint(50, 100));
    target->hide();
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended.back(), (std::pair<double, double>{0, 0}));
}

} // namespace
} // namespace orvi
