#include "tests/Orvi/CanvasScreen/ScreenTesting.h"

#include "Orvi/Tools/HoldToClear.h"
#include "Orvi/Tools/UndoHoldToClearButton.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QAccessibleActionInterface>
#include <QTest>

using namespace orvi;
using namespace orvi::testing;
using namespace std::chrono_literals;
using Kind = Haptics::Kind;

namespace {

class HoldToClearTest : public ::testing::Test {
  protected:
    void SetUp() override { Haptics::install(&haptics); }
    void TearDown() override { Haptics::install(nullptr); }

    RecordedHaptics haptics;
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    int undos = 0;
    int clears = 0;
    HoldToClear hold{clock, [this] { ++undos; }, [this] { ++clears; }};
};

TEST_F(HoldToClearTest, AShortTapUndoesOnceWithoutTheRingOrAHaptic) {
    hold.startHold();
    clock->advance(100ms);
    hold.startHold(); // a move: the same press
    clock->advance(149ms);
    hold.finishHold();
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(clears, 0);
    EXPECT_TRUE(haptics.played.empty());
    EXPECT_EQ(hold.progress(), 0);
    EXPECT_FALSE(hold.pressed());
    clock->advance(2s);
    EXPECT_EQ(clears, 0);
}

TEST_F(HoldToClearTest, HoldingTicksFillsTheRingAndClearsWhileTheFingerIsStillDown) {
    hold.startHold();
    clock->advance(250ms);
    EXPECT_EQ(haptics.played, std::vector{Kind::selection});
    clock->advance(500ms);
    EXPECT_NEAR(hold.progress(), 0.5, 0.02);
    clock->advance(520ms);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(haptics.played, (std::vector{Kind::selection, Kind::success}));
    EXPECT_EQ(hold.progress(), 0);
    EXPECT_TRUE(hold.cleared());
    EXPECT_TRUE(hold.pressed());
    hold.finishHold();
    EXPECT_EQ(undos, 0);
    EXPECT_EQ(clears, 1);
}

TEST_F(HoldToClearTest, ALetGoAfterTheWaitDoesNothingAndTheRingGoes) {
    hold.startHold();
    clock->advance(250ms);
    hold.finishHold();
    EXPECT_EQ(undos, 0);
    hold.startHold();
    clock->advance(700ms);
    ASSERT_GT(hold.progress(), 0);
    hold.finishHold();
    clock->advance(2s);
    EXPECT_EQ(undos, 0);
    EXPECT_EQ(clears, 0);
    EXPECT_EQ(hold.progress(), 0);
    EXPECT_EQ(haptics.played, (std::vector{Kind::selection, Kind::selection}));
}

TEST_F(HoldToClearTest, TurningOffDuringAPressEndsItAndTheReleaseDoesNothing) {
    hold.startHold();
    clock->advance(600ms);
    hold.setEnabled(false);
    EXPECT_EQ(hold.progress(), 0);
    EXPECT_FALSE(hold.pressed());
    hold.finishHold();
    clock->advance(2s);
    EXPECT_EQ(undos, 0);
    EXPECT_EQ(clears, 0);
    hold.startHold(); // disabled: touches do nothing
    EXPECT_FALSE(hold.pressed());
    hold.accessibilityUndo();
    hold.accessibilityClear();
    EXPECT_EQ(undos + clears, 0);
}

TEST_F(HoldToClearTest, TheRingGoesFromGreenToRed) {
    EXPECT_EQ(HoldToClear::ringColour(0), 0xFFA6D96AU);
    EXPECT_EQ(HoldToClear::ringColour(1), 0xFFE5645AU);
    EXPECT_EQ(HoldToClear::ringColour(0.5), 0xFFC69F62U);
}

TEST_F(HoldToClearTest, TheButtonsNamedActionClearsAtOnceWithoutHaptics) {
    UndoHoldToClearButton button(
        true, [this] { ++undos; }, [this] { ++clears; }, clock);
    EXPECT_EQ(button.objectName(), "canvas.undo");
    EXPECT_TRUE(accessibility::perform(&button, localized("picture_clear")));
    EXPECT_EQ(clears, 1);
    EXPECT_TRUE(accessibility::perform(&button, QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(undos, 1);
    EXPECT_TRUE(haptics.played.empty());
    // A tap on the button itself.
    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(undos, 2);
    button.setEnabled(false);
    EXPECT_TRUE(accessibility::perform(&button, localized("picture_clear")));
    EXPECT_EQ(clears, 1);
}

} // namespace
