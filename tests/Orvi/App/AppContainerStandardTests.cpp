#include "Orvi/Accounts/ApplePicker.h"
#include "Orvi/Accounts/GooglePicker.h"
#include "Orvi/App/AppContainer.h"
#include "Orvi/App/ConversationAssembly.h"
#include "Orvi/App/ForegroundRefresh.h"
#include "Orvi/App/OutboxDrain.h"
#include "Orvi/App/RootView.h"
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/NewNote/StickerLibrary/StickerLibraryRefresh.h"
#include "Orvi/NewNote/StickerLibrary/StickerLibraryStore.h"
#include "Orvi/Notes/NewNotePosting.h"
#include "Orvi/Outbox/BackgroundSending.h"
#include "Orvi/Services/Contacts.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Services/Invitations.h"
#include "Orvi/Store/OrviModel.h"
#include "Orvi/Tools/DrawingPacks.h"
#include "OrviPlatform/App/TemporaryFolder.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "tests/Support/TestDevServer.h"
#include "tests/Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

// The standard run's container over files of the test's own: what it builds without an environment
// or a data folder, and how it starts after a sign-out that was cut short.
namespace orvi {
namespace {

const std::string enrolledUser = "0b1e3c6a-5d2f-4e8a-9c71-2f4d6b8e1a03";
const std::string device = "9a7c5e3b-1d2f-4a6b-8c0e-3f5a7b9d1c2e";

// The build's resources, which name the local environment.
const ResourceBundle& built() {
    return ResourceBundle::main();
}

// The build's resources with the environment replaced by the local one at `apiBase`.
ResourceBundle localAt(const QTemporaryDir& folder, const std::string& apiBase) {
    std::ofstream(folder.filePath("Info.json").toStdString())
        << R"({"OrviAppEnvironment":"LOCAL","OrviLocalAPIBaseURL":")" << apiBase << R"("})";
    return ResourceBundle(QStringList{folder.path()} + ResourceBundle::main().folders());
}

// A row an earlier run was sending when it ended, written into the standard database.
void leaveRowBeingSent(const std::string& pendingId) {
    auto storage =
        Storage::open(FileStore::standard().durableRoot() / "Store" / "Orvi.sqlite", OrviModel::versions());
    ASSERT_TRUE(storage);
    const auto written = QCoro::waitFor((*storage)->enqueuePendingRevision(PendingRevisionRecord{
        .pendingId = pendingId, .noteId = "n-1", .payload = "marks", .state = PendingState::sending}));
    ASSERT_TRUE(written);
}

std::vector<PendingRevisionRecord> rowsOf(const AppContainer& container) {
    return QCoro::waitFor((*container.storage())->pendingRevisions())
        .value_or(std::vector<PendingRevisionRecord>{});
}

// The data and sending layers, all absent or all present.
void expectDataLayer(const AppContainer& container, bool present) {
    EXPECT_EQ(container.notes() != nullptr, present);
    EXPECT_EQ(container.drawingPacks() != nullptr, present);
    EXPECT_EQ(container.stickerLibrary() != nullptr, present);
    EXPECT_EQ(container.stickerLibraryRefresh() != nullptr, present);
    EXPECT_EQ(container.comments() != nullptr, present);
    EXPECT_EQ(container.outbox() != nullptr, present);
    EXPECT_EQ(container.outboxScheduler() != nullptr, present);
    EXPECT_EQ(container.networkWatch() != nullptr, present);
    EXPECT_EQ(container.newNotePoster() != nullptr, present);
    EXPECT_EQ(container.noteContributions() != nullptr, present);
    EXPECT_EQ(container.historyReads() != nullptr, present);
    EXPECT_EQ(container.backgroundSending() != nullptr, present);
    EXPECT_EQ(container.reads() != nullptr, present);
    EXPECT_EQ(container.conversationList() != nullptr, present);
    EXPECT_EQ(container.profiles().has_value(), present);
    EXPECT_EQ(container.contacts() != nullptr, present);
    EXPECT_EQ(container.invitations() != nullptr, present);
}

void enrol(SessionStore& session) {
    ASSERT_TRUE(session.mutate([](SessionStore::Change& change) {
        change.enroll(Enrollment{.providerUID = "provider-uid", .userID = enrolledUser, .deviceID = device});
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
    expectDataLayer(container, false);
    // Only the usage statistics hear of phases.
    EXPECT_EQ(container.coordinator().observers(),
              (std::vector<std::shared_ptr<AppLifecycleObserver>>{container.usage()}));
    // The app's own scheme still opens invitations; no host is trusted for universal links.
    EXPECT_TRUE(container.handle(QUrl("orvi://invite/abc")));
    EXPECT_FALSE(container.handle(QUrl("https://staging.orvi.test/invite/abc")));
}

TEST(AppContainerStandard, OnTheIdentityEmulatorGoogleAndAppleSignInAsTheTestIdentityOfThePerson) {
    QTemporaryDir home;
    const testing::EnvironmentOverride data("XDG_DATA_HOME", home.filePath("data").toStdString());
    {
        AppContainer local(LaunchConfiguration::current(), built());
        EXPECT_NE(dynamic_cast<EmulatorGooglePicker*>(local.googlePicker().get()), nullptr);
        EXPECT_NE(dynamic_cast<EmulatorApplePicker*>(local.applePicker().get()), nullptr);
    }
    // The real service takes no unsigned token: without the companies' own settings neither is offered.
    QTemporaryDir real;
    std::ofstream(real.filePath("IdentityService.json").toStdString())
        << R"({"apiKey":"key","projectId":"orvi"})";
    AppContainer service(LaunchConfiguration::current(),
                         ResourceBundle(QStringList{real.path()} + ResourceBundle::main().folders()));
    EXPECT_EQ(service.googlePicker(), nullptr);
    EXPECT_EQ(service.applePicker(), nullptr);
}

TEST(AppContainerStandard, ADataFolderThatCannotBeMadeShowsOnlyTheStorageFailure) {
    QTemporaryDir home;
    const QString blocked = home.filePath("not-a-folder");
    std::ofstream(blocked.toStdString()) << "a file where the data folder should be";
    const testing::EnvironmentOverride data("XDG_DATA_HOME", blocked.toStdString());
    AppContainer container(LaunchConfiguration::current(), built());
    ASSERT_FALSE(container.storage());
    EXPECT_TRUE(container.api());
    EXPECT_NE(container.session(), nullptr);
    EXPECT_NE(container.usage(), nullptr);
    expectDataLayer(container, false);
    EXPECT_EQ(container.canvasDrafts(), nullptr);

    RootView root(container);
    root.show();
    EXPECT_NE(root.findChild<QWidget*>("root.storage-unavailable"), nullptr);
    EXPECT_EQ(root.findChild<QWidget*>("root.onboarding"), nullptr);
    // The session watch still runs behind it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return container.coordinator().session() == SessionState(SessionState::SignedOut{}); }, 2000));
}

TEST(AppContainerStandard, WithABackendAndADatabaseSendsAreWiredRequeuedAndHeardOfInOrder) {
    leaveRowBeingSent("p-1");
    AppContainer container(LaunchConfiguration::current(), built());
    expectDataLayer(container, true);
    EXPECT_NE(container.canvasDrafts(), nullptr);
    const auto observers = container.coordinator().observers();
    ASSERT_EQ(observers.size(), 6u);
    EXPECT_EQ(observers[0], container.reads());
    EXPECT_EQ(observers[1], container.drawingPacks());
    EXPECT_EQ(observers[2], container.stickerLibraryRefresh());
    EXPECT_NE(dynamic_cast<OutboxDrain*>(observers[3].get()), nullptr);
    EXPECT_EQ(observers[4], container.backgroundSending());
    EXPECT_EQ(observers[5], container.usage());
    EXPECT_TRUE(container.contacts()->groups());

    // The row the last run was sending is queued again, and sign-out warns of it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto rows = rowsOf(container);
            return rows.size() == 1 && rows.front().state == PendingState::queued;
        },
        5000));
    EXPECT_TRUE(QCoro::waitFor(container.signOut()->parts().hasUnsentDrawings()));
}

TEST(AppContainerStandard, AContainerReleasedWhileItsStartRunsFinishesItAndLetsGoOfTheStore) {
    leaveRowBeingSent("p-1");
    std::weak_ptr<Storage> store;
    {
        AppContainer container(LaunchConfiguration::current(), built());
        store = *container.storage();
        // The start's tasks begin on the loop's first turn: the requeue's read is then under way.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(store.expired());
    auto reopened =
        Storage::open(FileStore::standard().durableRoot() / "Store" / "Orvi.sqlite", OrviModel::versions());
    ASSERT_TRUE(reopened);
    const auto rows = QCoro::waitFor((*reopened)->pendingRevisions());
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(rows->front().state, PendingState::queued);
}

TEST(AppContainerStandard, APostUnderWayWhenTheContainerGoesEndsWithItAndLetsGoOfTheStore) {
    auto container = std::make_unique<AppContainer>(LaunchConfiguration::current(), built());
    enrol(*container->session());
    const std::weak_ptr<Storage> store = *container->storage();
    // As a canvas hands its post to the poster, to outlive the screen, and holds the poster; the post
    // stops at its first store write, and the container then goes with it under way.
    std::optional<std::optional<EntityID<ConversationKind>>> posted;
    const std::shared_ptr<NewNotePoster> heldByTheCanvas = container->newNotePoster();
    NewNotePoster& poster = *heldByTheCanvas;
    poster.keepPost([](NewNotePoster& poster, auto& posted) -> QCoro::Task<> {
        posted = co_await poster.post(DrawingDraft::of(Drawing{}),
                                      CanvasTarget::conversation(EntityID<ConversationKind>(device)),
                                      std::nullopt);
    }(poster, posted));
    ASSERT_FALSE(posted);
    container.reset();
    ASSERT_TRUE(posted);
    EXPECT_EQ(*posted, std::nullopt);
    EXPECT_TRUE(store.expired());
}

TEST(AppContainerStandard, AConversationRouteOfAContainerWithContactsHasItsMenu) {
    AppContainer container(LaunchConfiguration::current(), built());
    ASSERT_NE(container.contacts(), nullptr);
    const std::unique_ptr<QWidget> screen(conversationDestination(
        container, Route::Conversation{EntityID<ConversationKind>(device), "A"}, container.coordinator()));
    screen->setAttribute(Qt::WA_DontShowOnScreen);
    screen->resize(390, 844);
    screen->show();
    auto* menu = screen->findChild<QAbstractButton*>("conversation.menu");
    ASSERT_NE(menu, nullptr);
    menu->click();
    QCoreApplication::processEvents();
    auto* panel = screen->findChild<QWidget*>("conversation.menu.panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_NE(screen->findChild<QWidget*>("conversation.menu.mute"), nullptr);
}

TEST(AppContainerStandard, AfterASignOutCutShortTheRowsAreWipedAndThePacksCheckedOnlyAfterTheWipe) {
    testing::TestDevServer server;
    QTemporaryDir resources;
    const ResourceBundle bundle = localAt(resources, server.server().apiBase());
    leaveRowBeingSent("p-2");
    const FileStore files = FileStore::standard();
    SignOut::writeMarker(files);

    AppContainer container(LaunchConfiguration::current(), bundle);
    // Nothing that writes hears of phases before the wipe has run.
    EXPECT_EQ(container.coordinator().observers(), std::vector<std::shared_ptr<AppLifecycleObserver>>{});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !SignOut::markerPresent(files); }, 5000));
    EXPECT_EQ(container.coordinator().observers().size(), 6u);
    EXPECT_TRUE(rowsOf(container).empty());
    // The update check ran against the server after the wipe, so what it wrote is still there.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return files.exists(DrawingPacks::updatesFile, FileStore::Area::drawingStyles); }, 5000));
}

TEST(AppContainerStandard, TheStoredEnrollmentIsTheCurrentAccountUntilItNeedsReauthentication) {
    {
        SessionStore stored(FileStore::standard());
        enrol(stored);
    }
    AppContainer container(LaunchConfiguration::current(), built());
    EXPECT_EQ(container.coordinator().session(), SessionState(SessionState::Unknown{}));
    EXPECT_EQ(container.currentAccountID(), enrolledUser);
    const uint64_t generation = container.session()->generation();
    ASSERT_TRUE(container.session()->mutate(
        [&](SessionStore::Change& change) { change.requireReauthentication(generation); }));
    EXPECT_EQ(container.currentAccountID(), std::nullopt);
}

TEST(AppContainerStandard, ANewEnrolledSessionRefreshesItsReadsAndSignOutEmptiesTheListWatched) {
    AppContainer container(LaunchConfiguration::current(), built());
    RootView root(container);
    root.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return container.coordinator().session() == SessionState(SessionState::SignedOut{}); }, 2000));
    // The refresh started for the new session asks the backend at once; the identity service knows
    // no such account, so its first request marks the enrollment for re-authentication.
    enrol(*container.session());
    EXPECT_TRUE(QTest::qWaitFor([&] { return container.session()->snapshot().needsReauthentication; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !container.reads()->isRefreshing(); }, 5000));

    Storage& storage = **container.storage();
    ASSERT_TRUE(QCoro::waitFor(storage.replaceCachedConversations(
        {{Conversation{.conversationId = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f",
                       .type = ConversationType::direct},
          1}})));
    auto watch = container.conversationList()->watchConversations();
    EXPECT_EQ(QCoro::waitFor(watch.next()).value_or(std::vector<Conversation>{}).size(), 1u);
    QCoro::waitFor(container.signOut()->run());
    const auto afterSignOut = QCoro::waitFor(watch.next());
    ASSERT_TRUE(afterSignOut);
    EXPECT_TRUE(afterSignOut->empty());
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
