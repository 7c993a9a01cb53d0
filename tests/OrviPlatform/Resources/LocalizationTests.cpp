#include "OrviPlatform/Resources/Localization.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

TEST(Localization, AFormatIsFilledInOnePassSoAnArgumentsMarkersStay) {
    EXPECT_EQ(filledFormat("%1 and %2", {"%2", "x"}), "%2 and x");
    EXPECT_EQ(filledFormat("%1 of %3", {"a"}), "a of %3");
    EXPECT_EQ(filledFormat("100% sure %1", {"b"}), "100% sure b");
}

} // namespace orvi
