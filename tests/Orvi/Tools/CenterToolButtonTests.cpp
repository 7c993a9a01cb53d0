#include "Orvi/Tools/CenterToolButton.h"
#include "Orvi/Tools/SwipeUpHint.h"
#include "Orvi/Tools/WheelItemLook.h"
#include "OrviCore/Colour/ColourMath.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace orvi {

namespace {

using namespace orvi::testing;

struct Look {
    WheelItem item;
    std::string titleKey;
    OrviIcon icon;
    std::string identifier;
};

} // namespace

TEST(WheelItemLook, EveryItemHasItsTitleKeyIconAndIdentifier) {
    const std::vector<Look> table{
        {WheelItem::Brush{DrawingTool::brush}, "tool_brush", OrviIcon::brush, "brush"},
        {WheelItem::Brush{DrawingTool::pen}, "tool_pen", OrviIcon::marker, "pen"},
        {WheelItem::Brush{DrawingTool::marker}, "tool_marker", OrviIcon::marker, "marker"},
        {WheelItem::Brush{DrawingTool::fill}, "tool_fill", OrviIcon::paintBucket, "fill"},
        {WheelItem::Brush{DrawingTool::airbrush}, "tool_airbrush", OrviIcon::sprayCan, "airbrush"},
        {WheelItem::Brush{DrawingTool::calligraphy}, "tool_calligraphy", OrviIcon::penTool, "calligraphy"},
        {WheelItem::Brush{DrawingTool::neon}, "tool_neon", OrviIcon::zap, "neon"},
        {WheelItem::Brush{DrawingTool::watercolour}, "tool_watercolour", OrviIcon::droplet, "watercolour"},
        {WheelItem::Brush{DrawingTool::glitter}, "tool_glitter", OrviIcon::sparkles, "glitter"},
        {WheelItem::Preset{brushPreset("soft", "Soft wash")}, "tool_watercolour", OrviIcon::droplet,
         "preset.soft"},
        {WheelItem::Write{}, "tool_write", OrviIcon::type, "write"},
        {WheelItem::Image{}, "tool_image", OrviIcon::imagePlus, "image"},
        {WheelItem::Sticker{}, "tool_sticker", OrviIcon::sticker, "sticker"},
        {WheelItem::Shape{}, "tool_shapes", OrviIcon::shapes, "shape"},
    };
    for (const Look& look : table) {
        SCOPED_TRACE(look.identifier);
        EXPECT_EQ(wheelItem::titleKey(look.item), look.titleKey);
        EXPECT_EQ(wheelItem::icon(look.item), look.icon);
        EXPECT_EQ(wheelItem::fanIdentifier(look.item), look.identifier);
        // Every title key has a text of its own.
        EXPECT_NE(wheelItem::title(look.item), QString::fromStdString(look.titleKey));
    }
    EXPECT_EQ(wheelItem::title(WheelItem::Preset{brushPreset("x", "<b>My wash</b>")}), "<b>My wash</b>");
}

TEST(CenterToolButton, TogglesTheFanAndReadsTheOpeningOrClosingFormat) {
    int toggles = 0;
    auto* button = new CenterToolButton(WheelItem::Shape{}, std::nullopt, false, [&] { ++toggles; });
    Window window(button);
    ASSERT_EQ(window.root.findChild<CenterToolButton*>("canvas.tools"), button);
    EXPECT_EQ(button->accessibleName(), localized("canvas_tools_open").arg(localized("tool_shapes")));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // A corner lies outside the circle.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(toggles, 1);

    button->show(WheelItem::Preset{brushPreset("soft", "%1 wash")}, 0xFF000000, true);
    EXPECT_EQ(button->accessibleName(), localized("canvas_tools_close").arg("%1 wash"));
}

TEST(CenterToolButton, TheIconTakesTheInkReadableOnTheDarkButton) {
    CenterToolButton button(WheelItem::Brush{DrawingTool::pen}, std::nullopt, false, {});
    EXPECT_EQ(button.tint(), 0xFFF2F5F1u);
    button.show(WheelItem::Brush{DrawingTool::pen}, 0x80101010, false);
    EXPECT_EQ(button.tint(), ColourMath::readableOnDark(0x80101010));
    EXPECT_NE(button.tint(), 0x80101010u);
}

TEST(SwipeUpHint, BobsOnceShownAndStandsStillUnderReduceMotion) {
    auto* hint = new SwipeUpHint(false);
    EXPECT_FALSE(hint->rising());
    EXPECT_EQ(hint->chevronOffset(), 0);
    EXPECT_EQ(hint->chevronOpacity(), 1);
    Window window(hint);
    EXPECT_TRUE(hint->rising());
    EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(accessibility::isHidden(hint));
    auto* bob = hint->findChild<QVariantAnimation*>();
    ASSERT_NE(bob, nullptr);
    bob->setCurrentTime(600);
    EXPECT_DOUBLE_EQ(hint->chevronOffset(), -6);
    EXPECT_DOUBLE_EQ(hint->chevronOpacity(), 0.35);
    bob->setCurrentTime(1200 + 300);
    EXPECT_DOUBLE_EQ(hint->chevronOffset(), -3);

    auto* still = new SwipeUpHint(true);
    Window reduced(still);
    EXPECT_EQ(still->findChild<QVariantAnimation*>(), nullptr);
    EXPECT_FALSE(still->rising());
    EXPECT_EQ(still->chevronOffset(), 0);
    EXPECT_EQ(still->chevronOpacity(), 0.9);
    EXPECT_EQ(still->width(), 240);
}

} // namespace orvi
