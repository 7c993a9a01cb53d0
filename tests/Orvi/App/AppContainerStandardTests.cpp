#include "Orvi/App/AppContainer.h"
#include "Orvi/App/RootView.h"
#include "OrviPlatform/App/TemporaryFolder.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

// The standard run's container over files of the test's own: what it builds without an environment
// or a data folder, and how it starts after a sign-out that was cut short.
namespace orvi {
namespace {

const std::string user = "0b1e3c6a-5d2f-4e8a-9c71-2f4d6b8e1a03";
const std::string device = "9a7c5e3b-1d2f-4a6b-8c0e-3f5a7b9d1c2e";

// Points one XDG variable elsewhere for the life of the value.
struct Override {
    const char* variable;
    QByteArray previous;
    Override(const char* variable, const QString& value) : variable(variable), previous(qgetenv(variable)) {
        qputenv(variable, value.toUtf8());
    }
    ~Override() { qputenv(variable, previous); }
};

// The build's resources, which name the local environment.
const ResourceBundle& built() {
    return ResourceBundle::main();
}

void enrol(SessionStore& session) {
    ASSERT_TRUE(session.mutate([](SessionStore::Change& change) {
        change.enroll(Enrollment{.providerUID = "provider-uid", .userID = user, .deviceID = device});
    }));
}

TEST(AppContainerStandard, WithoutAnEnvironmentTheAppStartsWithoutABackendButWithItsSessionAndUsage) {
    QTemporaryDir empty;
    AppContainer container(LaunchConfiguration::current(), ResourceBundle({empty.path()}));
    ASSERT_FALSE(container.api());
    EXPECT_EQ(container.api().error(),
              AppEnvironment::ConfigurationError(AppEnvironment::UnknownEnvironment{""}));
    EXPECT_EQ(container.inviteHost(), std::nullopt);
    EXPECT_TRUE(container.storage());
    EXPECT_NE(container.session(), nullptr);
    EXPECT_NE(container.accountEntry(), nullptr);
    EXPECT_NE(container.signOut(), nullptr);
    EXPECT_EQ(container.identityKey(), nullptr);
    ASSERT_NE(container.usage(), nullptr);
    EXPECT_EQ(container.fixtureSession(), nullptr);
    // The app's own scheme still opens invitations; no host is trusted for universal links.
    EXPECT_TRUE(container.handle(QUrl("orvi://invite/abc")));
    EXPECT_FALSE(container.handle(QUrl("https://staging.orvi.test/invite/abc")));
}

TEST(AppContainerStandard, ADataFolderThatCannotBeMadeShowsOnlyTheStorageFailure) {
    QTemporaryDir home;
    const QString blocked = home.filePath("not-a-folder");
    std::ofstream(blocked.toStdString()) << "a file where the data folder should be";
    Override data("XDG_DATA_HOME", blocked);
    AppContainer container(LaunchConfiguration::current(), built());
    ASSERT_FALSE(container.storage());
    EXPECT_TRUE(container.api());
    EXPECT_NE(container.session(), nullptr);
    EXPECT_NE(container.usage(), nullptr);

    RootView root(container);
    root.show();
    EXPECT_NE(root.findChild<QWidget*>("root.storage-unavailable"), nullptr);
    EXPECT_EQ(root.findChild<QWidget*>("root.onboarding"), nullptr);
    // The session watch still runs behind it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return container.coordinator().session() == SessionState(SessionState::SignedOut{}); }, 2000));
}

TEST(AppContainerStandard, TheStoredEnrollmentIsTheCurrentAccountUntilItNeedsReauthentication) {
    {
        SessionStore stored(FileStore::standard());
        enrol(stored);
    }
    AppContainer container(LaunchConfiguration::current(), built());
    EXPECT_EQ(container.coordinator().session(), SessionState(SessionState::Unknown{}));
    EXPECT_EQ(container.currentAccountID(), user);
    const uint64_t generation = container.session()->generation();
    ASSERT_TRUE(container.session()->mutate(
        [&](SessionStore::Change& change) { change.requireReauthentication(generation); }));
    EXPECT_EQ(container.currentAccountID(), std::nullopt);
}

TEST(AppContainerStandard, ASignOutCutShortIsForgottenBeforeTheCoordinatorAndFinishedAtStart) {
    const FileStore files = FileStore::standard();
    ASSERT_TRUE(files.prepareRoots());
    {
        SessionStore stored(files);
        enrol(stored);
    }
    ASSERT_TRUE(files.write("left from the old account", "picture", FileStore::Area::media));
    SignOut::writeMarker(files);

    AppContainer container(LaunchConfiguration::current(), built());
    EXPECT_EQ(container.session()->generation(), 2u);
    EXPECT_EQ(container.session()->snapshot(), SessionStore::Snapshot{});
    container.coordinator().startSessionWatch();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !SignOut::markerPresent(files); }, 5000));
    EXPECT_FALSE(files.exists("picture", FileStore::Area::media));
    EXPECT_EQ(container.coordinator().session(), SessionState(SessionState::SignedOut{}));
}

TEST(AppContainerStandard, AFixtureRunKeepsItsDataApartAndStartsItEmptyUnlessAskedToKeepIt) {
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(QDir().mkpath(support));
    const QString standardUsage = QDir(support).filePath(DailyUsageStatistics::fileName);
    std::ofstream(standardUsage.toStdString()) << "[]";

    LaunchConfiguration launch;
    launch.mode = LaunchConfiguration::Mode::uiTest;
    launch.fixtureSession = SessionState::SignedOut{};
    {
        AppContainer first(launch, built());
        EXPECT_EQ(first.session(), nullptr);
        EXPECT_NE(first.signOut(), nullptr);
        const std::filesystem::path root =
            std::filesystem::path(temporaryFolder().toStdString()) / "OrviUITest";
        EXPECT_EQ(first.files().durableRoot(), root / "Support");
        ASSERT_TRUE(first.files().write("kept?", "note", FileStore::Area::drafts));
        ASSERT_TRUE(first.preferences().set("kept", true));
    }
    // Usage sharing is off in the fixture run: its clean-up never reaches the standard run's file.
    EXPECT_TRUE(QFile::exists(standardUsage));

    launch.fixtureKeepData = true;
    {
        AppContainer kept(launch, built());
        EXPECT_TRUE(kept.files().exists("note", FileStore::Area::drafts));
        EXPECT_TRUE(kept.preferences().boolean("kept", false));
    }
    launch.fixtureKeepData = false;
    AppContainer fresh(launch, built());
    EXPECT_FALSE(fresh.files().exists("note", FileStore::Area::drafts));
    EXPECT_FALSE(fresh.preferences().boolean("kept", false));
}

} // namespace
} // namespace orvi
