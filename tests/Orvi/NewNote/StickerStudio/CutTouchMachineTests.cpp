#include "Orvi/NewNote/StickerStudio/CutTouchMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

using namespace orvi;
using Phase = CutTouchMachine::Phase;

namespace {

// Records every delivery as text, so that a sequence reads as one line.
class CutTouchTest : public ::testing::Test {
  protected:
    CutTouchTest() {
        touches.stroke = [this](Phase phase, QPointF at) {
            static constexpr const char* names[] = {"began", "moved", "ended", "cancelled"};
            log.push_back(std::string(names[int(phase)]) + " " + std::to_string(int(at.x())) + "," +
                          std::to_string(int(at.y())));
        };
        touches.pinch = [this](double scale, double dx, double dy, double x, double y) {
            pinches.push_back({scale, dx, dy, x, y});
            log.push_back("pinch");
        };
    }

    CutTouchMachine touches;
    std::vector<std::string> log;
    std::vector<std::array<double, 5>> pinches;
};

} // namespace

TEST_F(CutTouchTest, AStrokeBeginsAtTheLandingPointOnceTheFingerHasGoneEightPoints) {
    struct Case {
        double distance;
        std::vector<std::string> expected;
    };
    for (const auto& [distance, expected] :
         {Case{7.9, {}}, Case{8, {"began 10,10", "moved 18,10", "ended 0,0"}}}) {
        log.clear();
        touches.began({{1, {10, 10}}});
        touches.moved({{1, {10 + distance, 10}}});
        touches.ended({1});
        EXPECT_EQ(log, expected) << distance;
        EXPECT_TRUE(touches.isIdle());
    }
    // A system cancellation drops the stroke.
    log.clear();
    touches.began({{1, {0, 0}}});
    touches.moved({{1, {20, 0}}});
    touches.moved({{1, {30, 0}}});
    touches.cancelled({1});
    EXPECT_EQ(log, (std::vector<std::string>{"began 0,0", "moved 20,0", "moved 30,0", "cancelled 0,0"}));
}

TEST_F(CutTouchTest, ASecondFingerCancelsTheStrokeAndOnlyPinchesFollowUntilAllHaveLifted) {
    touches.began({{1, {0, 0}}});
    touches.moved({{1, {20, 0}}});
    touches.began({{2, {120, 0}}});
    touches.moved({{1, {10, 0}}, {2, {120, 0}}}); // span 100 -> 110
    touches.moved({{2, {131, 0}}});                // 110 -> 121
    ASSERT_EQ(pinches.size(), 2u);
    EXPECT_NEAR(pinches[0][0], 1.1, 1e-12);
    EXPECT_NEAR(pinches[1][0], 1.1, 1e-12);
    EXPECT_DOUBLE_EQ(pinches[1][1], 5.5);
    EXPECT_DOUBLE_EQ(pinches[1][3], 70.5);
    // One finger left: its moves give nothing, and a finger landing again resumes without a jump.
    touches.ended({1});
    touches.moved({{2, {200, 0}}});
    touches.began({{3, {100, 0}}});
    touches.moved({{3, {100, 0}}});
    EXPECT_DOUBLE_EQ(pinches.back()[0], 1);
    EXPECT_DOUBLE_EQ(pinches.back()[1], 0);
    touches.ended({2, 3});
    EXPECT_EQ(log, (std::vector<std::string>{"began 0,0", "moved 20,0", "cancelled 0,0", "pinch", "pinch", "pinch"}));
    EXPECT_TRUE(touches.isIdle());
}

TEST_F(CutTouchTest, PinchesMeasureTheFirstTwoFingersAndNeverDivideByZero) {
    // Two at once start a pinch directly; still fingers deliver nothing.
    touches.began({{1, {50, 50}}, {2, {50, 50}}});
    EXPECT_TRUE(log.empty());
    touches.moved({{2, {60, 50}}}); // span from 1 (not 0) to 10
    ASSERT_EQ(pinches.size(), 1u);
    EXPECT_DOUBLE_EQ(pinches[0][0], 10);
    // A third finger does not count until one of the first two lifts; then it is measured afresh.
    touches.began({{3, {500, 500}}});
    touches.moved({{3, {900, 900}}});
    EXPECT_DOUBLE_EQ(pinches.back()[0], 1);
    touches.ended({1});
    touches.moved({{3, {900, 900}}});
    EXPECT_DOUBLE_EQ(pinches.back()[0], 1);
    EXPECT_DOUBLE_EQ(pinches.back()[1], 0);
    touches.ended({2, 3});
    EXPECT_EQ(std::ranges::count(log, std::string("pinch")), 3);
    EXPECT_TRUE(std::ranges::none_of(log, [](const auto& line) { return line.starts_with("began"); }));
}

TEST_F(CutTouchTest, NewHandlersTakeEffectInTheMiddleOfAGesture) {
    touches.began({{1, {0, 0}}});
    touches.moved({{1, {10, 0}}});
    int replaced = 0;
    touches.stroke = [&replaced](Phase, QPointF) { ++replaced; };
    touches.moved({{1, {20, 0}}});
    touches.ended({1});
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(log.size(), 2u);
}
