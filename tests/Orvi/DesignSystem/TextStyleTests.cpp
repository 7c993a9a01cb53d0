#include "Orvi/DesignSystem/CanonicalFonts.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviCore/Render/TextFaces.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/BundledFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

namespace orvi {
namespace {

TEST(CanonicalFonts, TheInterfaceFilesComeFirstThenEveryWrittenTextFaceInCaseOrder) {
    const QStringList& names = CanonicalFonts::fontFileNames();
    ASSERT_EQ(names.size(), 19);
    EXPECT_EQ(names.first(), "nunito_regular.ttf");
    EXPECT_EQ(names[4], "inter_regular.ttf");
    EXPECT_EQ(names[16], "amatic_sc_bold.ttf");
    EXPECT_EQ(names.last(), "righteous_regular.ttf");
}

TEST(CanonicalFonts, TheProviderFallsBackToClassicAndReadsEachFaceFromItsFile) {
    ASSERT_TRUE(testing::bundledFontsPresent());
    auto unspecified = CanonicalFonts::textFace(RevisionWire::TextFont::unspecified);
    ASSERT_TRUE(unspecified);
    EXPECT_TRUE(unspecified->path.endsWith("inter_regular.ttf"));
    EXPECT_EQ(unspecified->value.familyName(), "Inter");
    auto groovy = CanonicalFonts::textFace(RevisionWire::TextFont::groovy);
    ASSERT_TRUE(groovy);
    EXPECT_TRUE(groovy->path.endsWith("righteous_regular.ttf"));
}

TEST(CanonicalFonts, RegistrationNamesOnlyTheMissingFilesAndARepeatIsNoFailure) {
    ASSERT_TRUE(testing::bundledFontsPresent());
    EXPECT_TRUE(CanonicalFonts::registerFonts(ResourceBundle::main()).isEmpty());
    EXPECT_TRUE(CanonicalFonts::registerFonts(ResourceBundle::main()).isEmpty());

    QTemporaryDir dir;
    for (const QString& name : CanonicalFonts::fontFileNames()) {
        if (name != "caveat_regular.ttf") {
            QFile::copy(*ResourceBundle::main().path(name), QDir(dir.path()).filePath(name));
        }
    }
    ResourceBundle partial({dir.path()});
    EXPECT_EQ(CanonicalFonts::registerFonts(partial), QStringList{"caveat_regular.ttf"});
    EXPECT_FALSE(CanonicalFonts::graphicsFont(RevisionWire::TextFont::handwritten, partial));
    EXPECT_TRUE(CanonicalFonts::graphicsFont(RevisionWire::TextFont::neat, partial));
}

TEST(CanonicalFonts, RegistrationHandsTheWrittenTextFacesToTheCoresLayout) {
    ASSERT_TRUE(testing::bundledFontsPresent());
    CanonicalFonts::registerFonts(ResourceBundle::main());
    EXPECT_NE(TextFaces::font(RevisionWire::TextFont::groovy).name().find("Righteous"), std::string::npos)
        << TextFaces::font(RevisionWire::TextFont::groovy).name();
}

TEST(OrviTextStyle, NamesSizesAndFaces) {
    ASSERT_EQ(allOrviTextStyles().size(), 15u);
    EXPECT_EQ(textValue(OrviTextStyle::displayLarge), "displayLarge");
    EXPECT_EQ(orviTextStyleFromText("labelSmall"), OrviTextStyle::labelSmall);
    EXPECT_FALSE(orviTextStyleFromText("LabelSmall"));
    EXPECT_EQ(faceName(OrviTextStyle::displayMedium), "Nunito-ExtraBold");
    EXPECT_EQ(faceName(OrviTextStyle::titleSmall), "Nunito-SemiBold");
    EXPECT_EQ(letterSpacing(OrviTextStyle::labelSmall), 0.2);
    EXPECT_EQ(letterSpacing(OrviTextStyle::labelMedium), 0);
}

TEST(OrviTextStyle, MetricsScaleWithTheirPlatformStyle) {
    EXPECT_EQ(metrics(OrviTextStyle::bodyLarge, ContentSizeCategory::large), (TextStyleMetrics{17, 24}));
    // Same base values, different scaling: display styles grow as the large title does.
    auto display = metrics(OrviTextStyle::displaySmall, ContentSizeCategory::extraExtraExtraLarge);
    auto headline = metrics(OrviTextStyle::headlineLarge, ContentSizeCategory::extraExtraExtraLarge);
    EXPECT_DOUBLE_EQ(display.size, 30.0 * 40 / 34);
    EXPECT_DOUBLE_EQ(headline.size, 30.0 * 34 / 28);
    EXPECT_DOUBLE_EQ(metrics(OrviTextStyle::labelSmall, ContentSizeCategory::extraLarge).size,
                     12.0 * 14 / 12);
    EXPECT_DOUBLE_EQ(metrics(OrviTextStyle::labelSmall, ContentSizeCategory::extraLarge).lineHeight,
                     16.0 * 14 / 12);
}

TEST(OrviTextStyle, AppliedStyleUsesTheInterfaceFaceAndNeverANegativeLineSpacing) {
    ASSERT_TRUE(testing::bundledFontsPresent());
    CanonicalFonts::registerFonts(ResourceBundle::main());
    AppliedTextStyle body = applied(OrviTextStyle::bodyLarge, ContentSizeCategory::large);
    EXPECT_EQ(body.font.pixelSize(), 17);
    EXPECT_EQ(QFontInfo(body.font).family(), "Nunito");
    EXPECT_DOUBLE_EQ(body.lineHeight, QFontMetricsF(body.font).height());
    EXPECT_DOUBLE_EQ(body.lineSpacing, std::max(0.0, 24 - body.lineHeight));
    for (OrviTextStyle style : allOrviTextStyles()) {
        EXPECT_GE(applied(style, ContentSizeCategory::extraSmall).lineSpacing, 0);
    }
    // Qt keeps letter spacing in 64ths of a pixel.
    EXPECT_NEAR(applied(OrviTextStyle::labelSmall, ContentSizeCategory::large).font.letterSpacing(), 0.2,
                1.0 / 64);
}

// Where a text's glyphs lie, drawn light on black.
QRect inkOf(QWidget& text) {
    QImage picture(text.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    text.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren); // the text alone
    QRect inked;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) > 60) {
                inked |= QRect(x, y, 1, 1);
            }
        }
    }
    return inked;
}

TEST(OrviText, GrowsWithTheDynamicTypeSizeLive) {
    OrviText text("Hello there", OrviTextStyle::bodyLarge, ThemeColour::fixed(0xFFFFFFFF));
    int before = text.sizeHint().height();
    UIEnvironment::shared().setContentSizeCategory(ContentSizeCategory::accessibilityLarge);
    EXPECT_GT(text.sizeHint().height(), before);
    EXPECT_EQ(text.font().pixelSize(), 33);
    UIEnvironment::shared().reset();
    EXPECT_EQ(text.sizeHint().height(), before);
}

TEST(OrviText, ALongTextWrapsOntoSeveralLines) {
    OrviText text("A help message that is long enough to need three lines at this width, or more.",
                  OrviTextStyle::bodySmall, ThemeColour::fixed(0xFFFFFFFF));
    AppliedTextStyle style = applied(OrviTextStyle::bodySmall, ContentSizeCategory::large);
    double oneLine = style.lineHeight;
    EXPECT_GE(text.heightForWidth(160), static_cast<int>(3 * oneLine + 2 * style.lineSpacing));
}

// A text given the width it asks for stays on one line: measured any narrower than it is laid out,
// its last word would wrap onto a line of its own.
TEST(OrviText, FitsOnOneLineAtTheWidthItAsksFor) {
    for (const char* words : {"Swipe up to edit it", "Drag up to edit it", "Start on paper of your colour",
                              "Owner", "iiiiiiiiiiiiiiii lllll", "WWWW MMMM"}) {
        for (const OrviTextStyle style :
             {OrviTextStyle::titleLarge, OrviTextStyle::bodyMedium, OrviTextStyle::labelSmall}) {
            OrviText text(words, style, ThemeColour::fixed(0xFFFFFFFF));
            const QSize wanted = text.sizeHint();
            EXPECT_EQ(text.heightForWidth(wanted.width()), wanted.height())
                << words << " in " << textValue(style);
        }
    }
}

// A row's padding is the text's contents margins: the hints grow by them, the lines wrap within them
// and the glyphs start inside them.
TEST(OrviText, KeepsItsContentsMargins) {
    const QString words = "Owner of the whole console";
    OrviText bare(words, OrviTextStyle::bodyMedium, ThemeColour::fixed(0xFFFFFFFF));
    OrviText padded(words, OrviTextStyle::bodyMedium, ThemeColour::fixed(0xFFFFFFFF));
    padded.setContentsMargins(12, 8, 20, 6);
    EXPECT_EQ(padded.sizeHint(), bare.sizeHint() + QSize(32, 14));
    EXPECT_EQ(padded.heightForWidth(132), bare.heightForWidth(100) + 14);

    padded.resize(padded.sizeHint());
    const QRect inked = inkOf(padded);
    ASSERT_FALSE(inked.isEmpty());
    EXPECT_GE(inked.left(), 12);
    EXPECT_GE(inked.top(), 8);
    EXPECT_LE(inked.right(), padded.width() - 20);
    EXPECT_LE(inked.bottom(), padded.height() - 6);
}

TEST(OrviText, ALineLimitCutsTheTextShortOnItsLastLine) {
    const QString words = "A name long enough to wrap onto four or five lines at this narrow width";
    OrviText unlimited(words, OrviTextStyle::headlineMedium, ThemeColour::fixed(0xFFFFFFFF));
    OrviText two(words, OrviTextStyle::headlineMedium, ThemeColour::fixed(0xFFFFFFFF));
    two.setMaximumLines(2);
    const AppliedTextStyle style = applied(OrviTextStyle::headlineMedium, ContentSizeCategory::large);
    const int twoLines =
        static_cast<int>(std::ceil(2 * QFontMetricsF(style.font).height() + style.lineSpacing));
    EXPECT_GT(unlimited.heightForWidth(160), twoLines);
    EXPECT_EQ(two.heightForWidth(160), twoLines);
    // Even given more room, no more than two lines are drawn.
    two.resize(160, unlimited.heightForWidth(160));
    const QRect inked = inkOf(two);
    ASSERT_FALSE(inked.isEmpty());
    EXPECT_LE(inked.height(), twoLines);
    EXPECT_GT(inked.height(), twoLines / 2) << "the second line is drawn";
}

} // namespace
} // namespace orvi
