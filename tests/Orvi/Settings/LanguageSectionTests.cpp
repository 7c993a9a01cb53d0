#include "Orvi/App/AppContainer.h"
#include "Orvi/App/RootView.h"
#include "Orvi/Settings/AppLanguages.h"
#include "Orvi/Settings/LanguageSection.h"
#include "Orvi/Store/SettingsFile.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace orvi {
namespace {

using testing::settle;
using testing::shown;
using testing::textOf;

// Set in the process of its own that the switch runs in: the app's bundle, its language setting and
// the system's language are made once per process.
constexpr auto ownProcess = "ORVI_LANGUAGE_SWITCH_PROCESS";

// The app's resources with a Portuguese string table beside the English one, as links in `target`.
void writeBundleWithPortuguese(const QString& target) {
    QDir into(target);
    into.mkpath("Strings");
    const QStringList& folders = ResourceBundle::main().folders();
    for (const QString& folder : folders) {
        const bool nested = std::ranges::any_of(
            folders, [&](const QString& other) { return folder != other && folder.startsWith(other + "/"); });
        if (nested) {
            continue;
        }
        for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry.fileName() != "Strings") {
                QFile::link(entry.absoluteFilePath(), into.filePath(entry.fileName()));
            }
        }
        for (const QFileInfo& table : QDir(folder + "/Strings").entryInfoList(QDir::Files)) {
            QFile::link(table.absoluteFilePath(), into.filePath("Strings/" + table.fileName()));
        }
    }
    QFile portuguese(into.filePath("Strings/pt.json"));
    ASSERT_TRUE(portuguese.open(QIODevice::WriteOnly));
    portuguese.write(R"({"settings_title":"Ajustes","settings_language":"Idioma",
        "settings_language_label":"Idioma do app","settings_language_system":"Sistema",
        "settings_language_english":"Inglês"})");
}

QStringList visibleTexts(QWidget& root) {
    QStringList texts;
    for (auto* label : root.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&root)) {
            texts << label->text();
        }
    }
    return texts;
}

// Opens the language menu of the settings on screen and clicks the choice `identifier`.
void choose(QWidget& root, const QString& identifier, const QStringList& expectedMenu) {
    auto* section = shown<LanguageSection>(root, "settings.language");
    ASSERT_NE(section, nullptr);
    QTest::mouseClick(section, Qt::LeftButton, {}, section->rect().center());
    settle();
    QMenu* menu = nullptr;
    for (auto* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "settings.language.menu" && widget->isVisible()) {
            menu = qobject_cast<QMenu*>(widget);
        }
    }
    ASSERT_NE(menu, nullptr) << "the menu opens";
    QStringList choices;
    for (QAction* action : menu->actions()) {
        choices << action->text() + (action->icon().isNull() ? "" : " ✓");
    }
    EXPECT_EQ(choices, expectedMenu) << "the current choice carries the check";
    QAction* action = menu->findChild<QAction*>(identifier);
    ASSERT_NE(action, nullptr) << identifier.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    settle();
}

TEST(LanguageSection, AChoiceWithTheSettingsOpenRebuildsThemInTheNewLanguageAndKeepsThemOpen) {
    if (!qEnvironmentVariableIsSet(ownProcess)) {
        QTemporaryDir home;
        writeBundleWithPortuguese(home.filePath("Resources"));
        ASSERT_FALSE(HasFatalFailure());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(ownProcess, "1");
        environment.insert("ORVI_RESOURCES", home.filePath("Resources"));
        environment.insert("LANGUAGE", "pt_BR");
        for (const char* variable :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            environment.insert(variable, home.filePath(variable));
        }
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
        ASSERT_TRUE(run.waitForFinished(120'000));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
        return;
    }

    UIEnvironment::shared().setReduceMotion(true);
    LaunchConfiguration launch;
    launch.mode = LaunchConfiguration::Mode::designGallery;
    launch.fixtureSession = SessionState::Enrolled{EntityID<AccountKind>(FixtureIdentity::userID())};
    launch.fixtureRoutes = {Route::Settings{}};
    AppContainer container(std::move(launch), ResourceBundle::main());
    RootView root(container);
    root.resize(390, 844);
    root.show();
    settle();
    ASSERT_EQ(AppLanguages::shared().activeLanguage(), "pt");
    QPointer<LanguageSection> before = shown<LanguageSection>(root, "settings.language");
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->text(), "Idioma do app, Sistema");
    EXPECT_TRUE(visibleTexts(root).contains("Ajustes"));

    choose(root, "settings.language.english", {"Sistema ✓", "Inglês"});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(before.isNull()) << "the settings were built anew";
    auto* after = shown<LanguageSection>(root, "settings.language");
    ASSERT_NE(after, nullptr) << "the settings stay open";
    EXPECT_EQ(after->text(), "App language, English");
    EXPECT_TRUE(visibleTexts(root).contains("Settings"));
    EXPECT_FALSE(visibleTexts(root).contains("Ajustes"));
    EXPECT_EQ(SettingsFile::standard()->value(AppLanguages::key), SettingValue(std::string("english")));

    choose(root, "settings.language.system", {"System", "English ✓"});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(textOf(root, "settings.language"), "Idioma do app, Sistema");
    EXPECT_EQ(SettingsFile::standard()->value(AppLanguages::key), std::nullopt);
    EXPECT_EQ(AppLanguages::shared().generation(), 2);
    UIEnvironment::shared().reset();
}

} // namespace
} // namespace orvi
