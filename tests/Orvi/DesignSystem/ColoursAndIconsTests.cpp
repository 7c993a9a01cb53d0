#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/BundledFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

namespace orvi {
namespace {

TEST(Colours, ARGBBytesBecomeComponentsOver255) {
    QColor red = colorFromARGB(0x80FF0000);
    EXPECT_FLOAT_EQ(red.redF(), 1);
    EXPECT_FLOAT_EQ(red.greenF(), 0);
    EXPECT_NEAR(red.alphaF(), 128.0 / 255, 1e-6);
    QColor clear = colorFromARGB(0x00000000);
    EXPECT_EQ(clear.alpha(), 0);
    EXPECT_EQ(clear.red(), 0);
    EXPECT_EQ(colorFromARGB(OrviColour::accent), QColor(0xA6, 0xD9, 0x6A));
}

TEST(Colours, AnAdaptivePairFollowsIncreaseContrastLive) {
    ThemeColour pair = ThemeColour::adaptive(0xFF747C75, 0xFFA8B0A9);
    EXPECT_EQ(pair.word, 0xFFA8B0A9FF747C75ull);
    EXPECT_FALSE(pair.isFixed);
    EXPECT_EQ(colorFromTheme(pair), QColor(0x74, 0x7C, 0x75));
    UIEnvironment::shared().setIncreasedContrast(true);
    EXPECT_EQ(colorFromTheme(pair), QColor(0xA8, 0xB0, 0xA9));
    EXPECT_EQ(colorFromTheme(ThemeColour::fixed(0xFF123456)), QColor(0x12, 0x34, 0x56));
    UIEnvironment::shared().reset();
    EXPECT_EQ(colorFromTheme(pair), QColor(0x74, 0x7C, 0x75));
}

TEST(OrviIcon, AssetNamesAreUniqueAndBuildBackExactly) {
    const auto& icons = allOrviIcons();
    ASSERT_EQ(icons.size(), 83u);
    EXPECT_EQ(assetName(icons.front()), "icon-play");
    EXPECT_EQ(assetName(icons.back()), "icon-x");
    std::set<std::string_view> names;
    for (OrviIcon icon : icons) {
        names.insert(assetName(icon));
        EXPECT_EQ(orviIconFromAssetName(assetName(icon)), icon);
    }
    EXPECT_EQ(names.size(), 83u);
    EXPECT_EQ(assetName(OrviIcon::scanQrCode), "icon-scan-qr-code");
    EXPECT_EQ(assetName(OrviIcon::dice3), "icon-dice3");
    EXPECT_EQ(assetName(OrviIcon::squareUserRound), "icon-square-user-round");
    EXPECT_EQ(orviIconFromAssetName("icon-redo2"), OrviIcon::redo2);
    EXPECT_FALSE(orviIconFromAssetName("icon-redo-2"));
    EXPECT_FALSE(orviIconFromAssetName("icon-Redo2"));
    EXPECT_FALSE(orviIconFromAssetName("redo2"));
}

TEST(OrviIcon, EveryIconHasArtworkDrawnInTheAskedColour) {
    ASSERT_TRUE(testing::bundledIconsPresent());
    for (OrviIcon icon : allOrviIcons()) {
        QPixmap pixmap = iconImage(icon, QColor(255, 0, 0), QSize(24, 24));
        ASSERT_FALSE(pixmap.isNull()) << assetName(icon);
        QImage image = pixmap.toImage();
        bool inked = false;
        for (int y = 0; y < 24 && !inked; ++y) {
            for (int x = 0; x < 24 && !inked; ++x) {
                QColor pixel = image.pixelColor(x, y);
                inked = pixel.alpha() > 200 && pixel.red() > 200 && pixel.green() < 50;
            }
        }
        EXPECT_TRUE(inked) << assetName(icon);
    }
}

TEST(OrviMascot, PosesAndFileNames) {
    EXPECT_EQ(fileName(OrviMascot::surprised), "orvi_mascot_surprised.webp");
    EXPECT_EQ(orviMascotFromText("wink"), OrviMascot::wink);
    EXPECT_FALSE(orviMascotFromText("Wink"));
    for (OrviMascot mascot : allOrviMascots) {
        EXPECT_TRUE(mascotImage(mascot, ResourceBundle::main())) << fileName(mascot).toStdString();
    }
}

TEST(OrviMascot, AMissingPictureIsTriedAgainAndALoadedOneIsKept) {
    QTemporaryDir dir;
    ResourceBundle bundle({dir.path()});
    EXPECT_FALSE(mascotImage(OrviMascot::love, bundle));
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QString path = QDir(dir.path()).filePath(fileName(OrviMascot::love));
    ASSERT_TRUE(picture.save(path, "WEBP"));
    auto loaded = mascotImage(OrviMascot::love, bundle);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), QSize(8, 6));
    QFile::remove(path);
    EXPECT_TRUE(mascotImage(OrviMascot::love, bundle)); // from the cache
    QFile(QDir(dir.path()).filePath(fileName(OrviMascot::hey)))
        .open(QIODevice::WriteOnly); // empty: undecodable
    EXPECT_FALSE(mascotImage(OrviMascot::hey, bundle));
}

TEST(OrviMascot, AViewWithoutALabelIsHiddenFromAssistiveTechnologies) {
    OrviMascotView decorative(OrviMascot::hey, std::nullopt);
    EXPECT_TRUE(accessibility::isHidden(&decorative));
    OrviMascotView labelled(OrviMascot::hey, QString("Orvi waving"));
    EXPECT_FALSE(accessibility::isHidden(&labelled));
    EXPECT_EQ(labelled.accessibleName(), "Orvi waving");
}

} // namespace
} // namespace orvi
