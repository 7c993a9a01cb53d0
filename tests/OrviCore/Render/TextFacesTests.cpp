#include "OrviCore/Render/TextFaces.h"
#include "OrviCore/Render/TextLayout.h"
#include "TestFolders.h"
#include "tests/OrviCore/Render/TextLayoutTesting.h"

#include <gtest/gtest.h>

#include <set>

namespace orvi {
namespace {

using RevisionWire::TextFont;

TEST(TextFaces, OffersEveryFaceButUnspecifiedEachWithItsOwnFile) {
    const auto offered = RevisionWire::offeredTextFonts();
    ASSERT_EQ(offered.size(), 15u);
    EXPECT_EQ(offered.front(), TextFont::classic);
    EXPECT_EQ(offered.back(), TextFont::groovy);
    std::set<std::string_view> files;
    for (TextFont font : offered) {
        EXPECT_NE(font, TextFont::unspecified);
        files.insert(RevisionWire::fileName(font));
    }
    EXPECT_EQ(files.size(), 15u);
    EXPECT_EQ(RevisionWire::fileName(TextFont::unspecified), "inter_regular.ttf");
    EXPECT_EQ(RevisionWire::fileName(TextFont::sketch), "amatic_sc_bold.ttf");
}

TEST(TextFaces, EveryFaceIsTheSystemFontUntilAProviderGivesItsFile) {
    ASSERT_TRUE(testing::bundledFontsPresent());
    TextFaces::registerProvider(nullptr);
    for (TextFont font : RevisionWire::allCases<TextFont>()) {
        EXPECT_EQ(TextFaces::font(font), TextFaces::systemFont());
    }
    // A provider without the file, or with a file that is no font, leaves the system font.
    TextFaces::registerProvider(TextFaces::filesIn(testing::bundledFontFolder() / "missing"));
    EXPECT_EQ(TextFaces::font(TextFont::classic), TextFaces::systemFont());
    TextFaces::registerProvider(
        [](TextFont) { return std::filesystem::path(ORVI_TEST_SOURCE_DIR) / "TextFacesTests.cpp"; });
    EXPECT_EQ(TextFaces::font(TextFont::classic), TextFaces::systemFont());

    ASSERT_TRUE(testing::useBundledFaces());
    EXPECT_NE(TextFaces::font(TextFont::classic), TextFaces::systemFont());
}

TEST(TextFaces, FacesComeFromTheirFilesAndUnspecifiedIsClassic) {
    ASSERT_TRUE(testing::useBundledFaces());
    EXPECT_EQ(TextFaces::font(TextFont::unspecified), TextFaces::font(TextFont::classic));
    EXPECT_EQ(TextFaces::font(TextFont::classic).name(), "Inter 96px");
    EXPECT_EQ(TextFaces::font(TextFont::strong).name(), "Inter Ultra-Bold 96px");
    EXPECT_EQ(TextFaces::font(TextFont::sketch).name(), "Amatic SC Bold 96px");
    std::set<std::string> names;
    for (TextFont font : RevisionWire::offeredTextFonts()) {
        names.insert(TextFaces::font(font).name());
    }
    EXPECT_EQ(names.size(), 15u);
}

TEST(TextFaces, TheProviderIsAskedOncePerFaceUntilTheNextRegistration) {
    ASSERT_TRUE(testing::bundledFontsPresent());
    int asked = 0;
    const TextFaces::Provider bundled = TextFaces::filesIn(testing::bundledFontFolder());
    const auto counting = [&](TextFont font) {
        ++asked;
        return bundled(font);
    };
    TextFaces::registerProvider(counting);
    TextFaces::font(TextFont::unspecified);
    TextFaces::font(TextFont::classic);
    TextFaces::font(TextFont::retro);
    TextFaces::font(TextFont::retro);
    EXPECT_EQ(asked, 2);
    TextFaces::registerProvider(counting);
    TextFaces::font(TextFont::retro);
    EXPECT_EQ(asked, 3);
}

// Faces are picked by family from fontconfig, so a face the bundled fonts lack comes from a fallback
// font: the emoji font the setup installs.
TEST(TextFaces, LettersTheFaceLacksFallBackToAnotherFont) {
    ASSERT_TRUE(testing::useBundledFaces());
    const auto block = TextLayout::measure("a\xF0\x9F\x98\x80", TextFont::classic);
    ASSERT_EQ(block->lines.size(), 1u);
    ASSERT_EQ(block->lines[0].pieces.size(), 1u);
    const auto& runs = block->lines[0].pieces[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].colour);
    EXPECT_TRUE(runs[1].colour);
    EXPECT_NE(runs[0].face, runs[1].face);
}

} // namespace
} // namespace orvi
