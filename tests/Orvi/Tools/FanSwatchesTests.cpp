#include "Orvi/Tools/FanSwatches.h"
#include "OrviPlatform/Resources/Localization.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orvi {

namespace {
using namespace orvi::testing;
} // namespace

TEST(FanSwatches, ColoursAreNamedWithoutTheirAlphaOrByTheirHexDigits) {
    EXPECT_EQ(colourName(0x80E53935), localized("colour_red"));
    EXPECT_EQ(colourName(0xFF1B1B1F), localized("colour_black"));
    EXPECT_EQ(colourName(0xFF123456), localized("colour_custom").arg("123456"));
    EXPECT_NE(localized("colour_custom"), "colour_custom");
}

TEST(FanSwatches, AChosenSwatchGrowsToItsRingAndEveryTapLandsInsideTheCircle) {
    int picks = 0;
    auto* chosen = new PaletteSwatch(0x80E53935, true, [&] { ++picks; });
    auto* idle = new PaletteSwatch(0xFF123456, false, [&] { ++picks; });
    auto* none = new NoBoxSwatch(true, "fan_no_background", [&] { ++picks; });
    auto* empty = new EmptyFanSwatch([&] { ++picks; });
    QWidget row;
    for (QWidget* swatch : std::initializer_list<QWidget*>{chosen, idle, none, empty}) {
        swatch->setParent(&row);
    }
    row.show();
    EXPECT_EQ(chosen->size(), QSize(36, 36));
    EXPECT_EQ(idle->size(), QSize(30, 30));
    EXPECT_EQ(none->size(), QSize(36, 36));
    EXPECT_EQ(empty->size(), QSize(30, 30));
    EXPECT_EQ(none->accessibleName(), localized("fan_no_background"));
    EXPECT_EQ(idle->accessibleName(), localized("colour_custom").arg("123456"));
    for (QAbstractButton* swatch : std::initializer_list<QAbstractButton*>{chosen, idle, none, empty}) {
        QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center());
        QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(1, 1));
    }
    EXPECT_EQ(picks, 4);
}

TEST(FanSwatches, TheRainbowHoldsTheCurrentColourOpaque) {
    RainbowSwatch plain(std::nullopt);
    RainbowSwatch holding(0x403A7F0C);
    const QImage image = holding.grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0x3A, 0x7F, 0x0C));
    EXPECT_TRUE(holding.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(plain.current());
}

} // namespace orvi
