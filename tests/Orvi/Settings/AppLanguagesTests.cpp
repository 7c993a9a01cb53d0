#include "Orvi/Settings/AppLanguages.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orvi {
namespace {

// String tables in English, Portuguese and Chinese, and settings of the test's own.
struct LanguagesTest : ::testing::Test {
    QTemporaryDir folder;
    ResourceBundle bundle{{folder.path()}};
    std::shared_ptr<SettingsFile> defaults =
        std::make_shared<SettingsFile>(folder.filePath("preferences.json").toStdString());

    LanguagesTest() {
        QDir(folder.path()).mkdir("Strings");
        for (const auto& [language, text] : {std::pair{"en", "Hello"}, {"pt", "Olá"}, {"zh", "你好"}}) {
            QFile table(folder.filePath(QString("Strings/%1.json").arg(language)));
            EXPECT_TRUE(table.open(QIODevice::WriteOnly));
            table.write(QString(R"({"greeting":"%1"})").arg(QString::fromUtf8(text)).toUtf8());
        }
    }
    std::optional<SettingValue> stored() const { return defaults->value(AppLanguages::key); }
};

TEST_F(LanguagesTest, TheSystemLanguageIsTheFirstPreferredOneWithATableInItsBaseCode) {
    Localization localization(bundle);
    const std::vector<std::pair<QStringList, QString>> cases{
        {{"pt-BR", "en-US"}, "pt"}, {{"zh_Hant"}, "zh"}, {{"de-DE", "pt-PT"}, "pt"},
        {{"de-DE"}, "en"},          {{"../en"}, "en"},   {{}, "en"},
    };
    for (const auto& [system, active] : cases) {
        AppLanguages languages(defaults, bundle, localization, system);
        EXPECT_EQ(languages.current(), AppLanguage::system);
        EXPECT_EQ(languages.activeLanguage(), active) << system.join(",").toStdString();
    }
    AppLanguages portuguese(defaults, bundle, localization, {"pt-BR"});
    EXPECT_EQ(localization.text("greeting"), "Olá");
}

TEST_F(LanguagesTest, ChoosingEnglishIsKeptAppliedAndRaisesTheGenerationOncePerChange) {
    Localization localization(bundle);
    AppLanguages languages(defaults, bundle, localization, {"pt-BR"});
    int changes = 0;
    QObject::connect(&languages, &ObservableObject::changed, [&] { ++changes; });
    languages.choose(AppLanguage::system);
    EXPECT_EQ(languages.generation(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(stored(), std::nullopt);

    languages.choose(AppLanguage::english);
    EXPECT_EQ(languages.generation(), 1);
    EXPECT_EQ(languages.activeLanguage(), "en");
    EXPECT_EQ(localization.text("greeting"), "Hello");
    EXPECT_EQ(stored(), SettingValue(std::string("english")));
    AppLanguages restarted(defaults, bundle, localization, {"pt-BR"});
    EXPECT_EQ(restarted.current(), AppLanguage::english);

    languages.choose(AppLanguage::system);
    EXPECT_EQ(languages.generation(), 2);
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_EQ(localization.text("greeting"), "Olá");
    EXPECT_EQ(changes, 2);

    ASSERT_TRUE(defaults->set(AppLanguages::key, std::string("system")));
    EXPECT_EQ(AppLanguages(defaults, bundle, localization, {}).current(), AppLanguage::system);
    ASSERT_TRUE(defaults->set(AppLanguages::key, true));
    EXPECT_EQ(AppLanguages(defaults, bundle, localization, {}).current(), AppLanguage::system);
}

} // namespace
} // namespace orvi
