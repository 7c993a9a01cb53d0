#include "Orvi/Tools/WheelButton.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orvi {

namespace {

using namespace orvi::testing;

const WheelItem pen = WheelItem::Brush{DrawingTool::pen};

} // namespace

TEST(WheelButton, ShrinksAwayFromTheCentreAndRingsOnlyTheCentredOne) {
    struct Slot {
        float slot;
        double diameter;
        bool centred;
    };
    for (const Slot& slot :
         {Slot{0, 64, true}, Slot{0.49f, 64 - 12 * 0.49, true}, Slot{-0.5f, 58, false}, Slot{1, 52, false},
          Slot{1.5f, 48, false}, Slot{2, 44, false}, Slot{-2.5f, 46, false}}) {
        SCOPED_TRACE(slot.slot);
        const auto look = WheelButton::look(slot.slot, false, pen, 0xFFE53935);
        EXPECT_NEAR(look.diameter, slot.diameter, 1e-5);
        EXPECT_EQ(look.centred, slot.centred);
    }
}

TEST(WheelButton, TheSelectedItemShowsTheInkOpaqueUnlessItIsTheEraserOrTheInkTooDark) {
    const WheelItem eraser = WheelItem::Brush{DrawingTool::eraser};
    EXPECT_EQ(WheelButton::look(0, true, pen, 0x80808080).tint, 0xFF808080u);
    EXPECT_EQ(WheelButton::look(0, false, pen, 0xFF808080).tint, 0xFFF2F5F1u);
    EXPECT_EQ(WheelButton::look(0, true, pen, 0xFF000000).tint, 0xFFF2F5F1u);
    EXPECT_EQ(WheelButton::look(0, true, eraser, 0xFFE53935).tint, 0xFFF2F5F1u);
}

TEST(WheelButton, IsFoundByItsItemAndTappedInsideItsCircle) {
    int taps = 0;
    const WheelItem preset = WheelItem::Preset{brushPreset("soft", "Soft <i>wash</i>")};
    auto* button =
        new WheelButton(preset, WheelButton::look(0, true, preset, 0xFF000000), true, [&] { ++taps; });
    Window window(button);
    ASSERT_EQ(window.root.findChild<WheelButton*>("fan.tool.preset.soft"), button);
    EXPECT_EQ(button->accessibleName(), "Soft <i>wash</i>");
    EXPECT_EQ(button->size(), QSize(64, 64));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(32, 32));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(taps, 1);
}

} // namespace orvi
