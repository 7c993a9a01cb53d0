#include "tests/Orvi/CanvasScreen/ScreenTesting.h"

#include "Orvi/CanvasScreen/CanvasLeaveCard.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QAbstractButton>

using namespace orvi;
using namespace orvi::testing;

namespace {

struct LeaveCardTest : ::testing::Test {
    void TearDown() override { UIEnvironment::shared().reset(); }

    QStringList taps;
    // Owned by the window.
    CanvasLeaveCard* shown =
        new CanvasLeaveCard([this] { taps.append("discard"); }, [this] { taps.append("cancel"); },
                            [this] { taps.append("save"); });
    Window window{shown, 390, 844};
    CanvasLeaveCard& card = *shown;
};

TEST_F(LeaveCardTest, TheButtonsStandInARowAndStackInOrderWhenTheyDoNotFit) {
    card.resize(390, 844);
    QCoreApplication::processEvents();
    EXPECT_TRUE(card.buttonsInRow());
    const auto order = [&] {
        QStringList ids;
        auto buttons = card.findChildren<QAbstractButton*>();
        std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        for (auto* button : buttons) {
            ids.append(button->objectName());
        }
        return ids;
    };
    const QStringList expected{"canvas.leave.discard", "canvas.leave.cancel", "canvas.leave.save"};
    EXPECT_EQ(order(), expected);

    UIEnvironment::shared().setContentSizeCategory(ContentSizeCategory::accessibilityExtraExtraExtraLarge);
    card.resize(320, 844);
    QCoreApplication::processEvents();
    EXPECT_FALSE(card.buttonsInRow());
    EXPECT_EQ(order(), expected);
    auto* discard = card.findChild<QAbstractButton*>("canvas.leave.discard");
    auto* cancel = card.findChild<QAbstractButton*>("canvas.leave.cancel");
    EXPECT_EQ(cancel->y() - discard->geometry().bottom() - 1, CanvasLeaveCard::buttonSpacing);
    // The card stands on the bottom edge, its buttons inside it.
    EXPECT_EQ(card.card()->geometry().bottom(), card.height() - 1);
}

TEST_F(LeaveCardTest, TheDarkenedAreaAndTheEscapeCancelButTheCardItselfDoesNot) {
    card.resize(390, 844);
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(195, 40));
    QTest::mouseClick(card.card(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(taps, QStringList{"cancel"});
    EXPECT_TRUE(accessibility::perform(&card, accessibility::escapeAction));
    EXPECT_TRUE(accessibility::isModal(&card));
    EXPECT_EQ(card.accessibleName(), localized("canvas_save_draft_title"));
    card.findChild<QAbstractButton*>("canvas.leave.save")->click();
    card.findChild<QAbstractButton*>("canvas.leave.discard")->click();
    EXPECT_EQ(taps, (QStringList{"cancel", "cancel", "save", "discard"}));
}

} // namespace
