#include "OrviPlatform/Resources/CountedText.h"
#include "OrviPlatform/Resources/Localization.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unicode/ubidi.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace orvi {
namespace {

void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(Localization, LooksUpTheChosenLanguageThenEnglishThenShowsTheKey) {
    QTemporaryDir dir;
    write(dir.filePath("Strings/en.json"), R"({"hello": "Hello", "bye": "Bye"})");
    write(dir.filePath("Strings/de.json"), R"({"hello": "Hallo", "odd": 3})");
    ResourceBundle bundle({dir.path()});
    Localization strings(bundle);
    EXPECT_EQ(strings.text("hello"), "Hello");
    strings.setLanguage("de");
    EXPECT_EQ(strings.text("hello"), "Hallo");
    EXPECT_EQ(strings.text("bye"), "Bye");
    EXPECT_EQ(strings.text("odd"), "odd");
    EXPECT_EQ(strings.text("missing_key"), "missing_key");
    strings.setLanguage("../de"); // never a path
    EXPECT_EQ(strings.text("hello"), "Hello");
}

TEST(Localization, TheAppTableHasEnglishTexts) {
    EXPECT_EQ(localized("common_show_password"), "Show password");
}

TEST(ResourceBundle, FindsAFileByItsWholeNameInTheFirstFolderHoldingIt) {
    QTemporaryDir first, second;
    write(second.filePath("a.txt"), "2");
    write(first.filePath("b.txt"), "1");
    ResourceBundle bundle({first.path(), second.path()});
    EXPECT_EQ(bundle.path("a.txt"), second.filePath("a.txt"));
    EXPECT_EQ(bundle.path("b.txt"), first.filePath("b.txt"));
    EXPECT_FALSE(bundle.path("a"));
    EXPECT_FALSE(bundle.path("../a.txt"));
    EXPECT_FALSE(bundle.path(""));
}

} // namespace

TEST(ResourceBundle, TheInformationFileIsReadOncePerListOfFolders) {
    QTemporaryDir dir;
    write(dir.filePath("Info.json"), R"({"OrviAppEnvironment": "LOCAL", "count": 3})");
    const ResourceBundle bundle({dir.path()});
    EXPECT_EQ(bundle.info("OrviAppEnvironment"), "LOCAL");
    EXPECT_EQ(bundle.info("count"), std::nullopt) << "only texts";
    write(dir.filePath("Info.json"), R"({"OrviAppEnvironment": "PRODUCTION"})");
    EXPECT_EQ(ResourceBundle({dir.path()}).info("OrviAppEnvironment"), "LOCAL");
    EXPECT_EQ(ResourceBundle({dir.path(), dir.path()}).info("OrviAppEnvironment"), "PRODUCTION")
        << "other folders read anew";
    EXPECT_EQ(ResourceBundle({QDir(dir.path()).filePath("none")}).information(), QJsonObject());
}

TEST(Localization, ACountTakesThePluralFormOfItsLanguageWrittenInItsLocale) {
    QTemporaryDir dir;
    write(dir.filePath("Strings/en.json"),
          R"({"files": "%1 files", "files.one": "%1 file", "plain": "%1 plain"})");
    write(dir.filePath("Strings/pl.json"),
          R"({"files.one": "%1 plik", "files.few": "%1 pliki", "files.many": "%1 plików"})");
    ResourceBundle bundle({dir.path()});
    Localization strings(bundle);
    struct Case {
        const char* language;
        const char* key;
        int64_t count;
        QString text;
    };
    const std::vector<Case> cases = {
        {"en", "files", 1, "1 file"},
        {"en", "files", 0, "0 files"},
        {"en", "files", 2, "2 files"},
        {"en", "files", 1000, "1,000 files"},
        {"en", "files", std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807 files"},
        {"en", "plain", 1, "1 plain"},
        {"pl", "files", 1, "1 plik"},
        {"pl", "files", 3, "3 pliki"},
        {"pl", "files", 5, "5 plików"},
        {"pl", "files", 12, "12 plików"},
        {"pl", "files", 22, "22 pliki"},
        {"pl", "plain", 2, "2 plain"},
    };
    for (const Case& each : cases) {
        strings.setLanguage(each.language);
        EXPECT_EQ(countedText(strings, each.key, each.count), each.text)
            << each.language << " " << each.key << " " << each.count;
    }
}

TEST(Localization, AFormatIsFilledInOnePassSoAnArgumentsMarkersStay) {
    EXPECT_EQ(filledFormat("%1 and %2", {"%2", "x"}), "%2 and x");
    EXPECT_EQ(filledFormat("%1 of %3", {"a"}), "a of %3");
    EXPECT_EQ(filledFormat("100% sure %1", {"b"}), "100% sure b");
}

// The logical indices of `text`'s UTF-16 units in the order the bidirectional algorithm shows them,
// in a left-to-right paragraph.
std::vector<int32_t> visualOrder(const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_open(), &ubidi_close);
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()),
                  UBIDI_LTR, nullptr, &status);
    std::vector<int32_t> order(static_cast<size_t>(text.size()));
    ubidi_getVisualMap(bidi.get(), order.data(), &status);
    EXPECT_TRUE(U_SUCCESS(status));
    return order;
}

// Whether the last `count` units of `text` show in their own order, left to right.
bool endsInOrder(const QString& text, qsizetype count) {
    const auto order = visualOrder(text);
    std::vector<int32_t> expected(static_cast<size_t>(count));
    std::iota(expected.begin(), expected.end(), static_cast<int32_t>(text.size() - count));
    return std::equal(expected.begin(), expected.end(), order.end() - count);
}

TEST(Localization, ANameSetAmongOtherWordsCannotReorderThem) {
    const QString after = " wants to draw";
    for (const QString& name :
         {QStringLiteral(u"\u202eecilA"), QStringLiteral(u"Bob\u202e"), QStringLiteral(u"\u202d\u202eX")}) {
        // Bare, the override runs on over the words after the name.
        EXPECT_FALSE(endsInOrder(filledFormat("%1" + after, {name}), after.size())) << name.toStdString();
        EXPECT_TRUE(endsInOrder(filledFormat("%1" + after, {isolatedName(name)}), after.size()))
            << name.toStdString();
    }
}

} // namespace orvi
