#include "Orvi/App/OrviAppDelegate.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Live/LiveInviteCenter.h"
#include "Orvi/Services/LoopbackMessaging.h"
#include "Orvi/Services/PushRouter.h"
#include "Orvi/Store/OrviModel.h"
#include "OrviCore/Usage/UsageKeys.h"
#include "OrviPlatform/BackgroundTasks/BackgroundTasks.h"
#include "OrviPlatform/Resources/Localization.h"
#include "tests/Support/TestDevServer.h"
#include "tests/Support/TestNotificationServer.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <fstream>

// The outbox's processing task as the delegate registers it, and the notifications it answers on
// servers of the test's own: what each run reports, what shows, and what a tap opens.
namespace orvi {
namespace {

const std::string notifiedConversation = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f";
const std::string notifiedNote = "0b1e3c6a-5d2f-4e8a-9c71-2f4d6b8e1a03";
const EntityID<LiveInviteKind> inviteId = "7d3f9a1c-2b4e-4f6a-8c0d-1e2f3a4b5c6d";

// Keeps the launch handler the delegate registers, so a test runs it on a task of its own.
struct CapturedTasks : BackgroundTasks {
    std::map<QString, Launch> launches;
    std::optional<TimeID> beginBackgroundTime(const QString&, std::function<void()>) override { return {}; }
    void endBackgroundTime(TimeID) override {}
    void registerTask(const QString& identifier, Launch launch) override { launches[identifier] = launch; }
    std::expected<void, BackgroundTaskError> submit(const ProcessingTaskRequest&) override { return {}; }

    std::optional<bool> run(const QString& identifier) {
        auto task = std::make_shared<ProcessingTask>(identifier);
        launches.at(identifier)(task);
        (void)QTest::qWaitFor([&] { return task->result().has_value(); }, 5000);
        return task->result();
    }
};

void enrolSharingUsage(AppContainer& container) {
    ASSERT_TRUE(container.session()->mutate([](SessionStore::Change& change) {
        change.enroll(Enrollment{.providerUID = "p", .userID = "u", .deviceID = "d"});
    }));
    container.usage()->shareUsage();
}

int64_t opens(AppContainer& container) {
    const auto today =
        container.usage()->days().find(container.usage()->dayKey(QDateTime::currentDateTime()));
    if (today == container.usage()->days().end()) {
        return 0;
    }
    const auto counted = today->second.counters.find(std::string(UsageCounter::notificationOpens));
    return counted == today->second.counters.end() ? 0 : counted->second;
}

TEST(OrviAppDelegate, TheOutboxTaskReportsWhetherEveryRowWentOutAndEndsAtOnceWithoutSending) {
    // No notification server answers on this bus.
    NotificationCenter notifications(QDBusConnection::sessionBus());
    LaunchConfiguration fixture;
    fixture.mode = LaunchConfiguration::Mode::uiTest;
    fixture.fixtureSession = SessionState::SignedOut{};
    {
        OrviAppDelegate delegate(fixture);
        CapturedTasks tasks;
        delegate.didFinishLaunching(tasks, notifications);
        EXPECT_EQ(tasks.run(OrviAppDelegate::outboxTask), true);
    }

    OrviAppDelegate delegate(LaunchConfiguration::current());
    CapturedTasks tasks;
    delegate.didFinishLaunching(tasks, notifications);
    EXPECT_EQ(tasks.run(OrviAppDelegate::outboxTask), true);
    // Nobody is enrolled, so a queued row stays and the run says so.
    ASSERT_TRUE(QCoro::waitFor((*delegate.container().storage())
                                   ->enqueuePendingRevision(PendingRevisionRecord{
                                       .pendingId = "p-1", .noteId = "n-1", .payload = "marks"})));
    EXPECT_EQ(tasks.run(OrviAppDelegate::outboxTask), false);
}

TEST(OrviAppDelegate, ADeliveryBringsNewDataOnceAndATapThatLeadsSomewhereCountsAnOpenAndOpensIt) {
    OrviAppDelegate delegate(LaunchConfiguration::current());
    AppContainer& container = delegate.container();
    enrolSharingUsage(container);
    const QJsonObject modified{{"eventType", "NOTE_MODIFIED"},
                               {"conversationId", QString::fromStdString(notifiedConversation)},
                               {"noteId", QString::fromStdString(notifiedNote)}};
    EXPECT_FALSE(QCoro::waitFor(delegate.receivePush(QJsonObject{{"eventType", "UNKNOWN"}})));
    EXPECT_TRUE(QCoro::waitFor(delegate.receivePush(modified)));
    EXPECT_FALSE(QCoro::waitFor(delegate.receivePush(modified))) << "a repeat brings nothing";

    const QJsonObject started{{"eventType", "LIVE_NOTE_STARTED"},
                              {"conversationId", QString::fromStdString(notifiedConversation)},
                              {"noteId", QString::fromStdString(notifiedNote)}};
    QCoro::waitFor(delegate.didReceiveResponse({"n1", started, false}));
    QCoro::waitFor(delegate.didReceiveResponse({"n2", modified, false}));
    EXPECT_EQ(container.coordinator().pendingRoutes(),
              std::vector<Route>{Route::Note{EntityID<NoteKind>(notifiedNote)}});
    EXPECT_EQ(opens(container), 1);
}

std::vector<Route> groupRoute() {
    return {Route::Conversation{EntityID<ConversationKind>(notifiedConversation), std::nullopt}};
}

QJsonObject groupChanged() {
    return {{"eventType", "GROUP_CHANGED"},
            {"conversationId", QString::fromStdString(notifiedConversation)},
            {"aps", QJsonObject{{"alert", QJsonObject{{"title", "Ada"}, {"body", "renamed the group"}}},
                                {"content-available", 1}}}};
}

QJsonObject liveInvite(const QString& sender) {
    return {{"eventType", "LIVE_INVITE"},
            {"inviteId", QString::fromStdString(inviteId)},
            {"conversationId", QString::fromStdString(notifiedConversation)},
            {"noteId", QString::fromStdString(notifiedNote)},
            {"senderDisplayName", sender},
            {"expiresAt", QString::number(QDateTime::currentMSecsSinceEpoch() + 60'000)}};
}

// A delegate launched over a notification centre on a bus of the test's own; its server is the
// test's to choose.
struct LaunchedDelegate {
    NotificationCenter centre;
    OrviAppDelegate delegate;
    CapturedTasks tasks;
    int activations = 0;

    LaunchedDelegate(QDBusConnection bus, std::function<bool()> inFront,
                     const ResourceBundle& bundle = ResourceBundle::main())
        : centre(std::move(bus), std::move(inFront)), delegate(LaunchConfiguration::current(), bundle) {
        enrolSharingUsage(delegate.container());
        delegate.didFinishLaunching(tasks, centre);
        QObject::connect(&centre, &NotificationCenter::activated, [this] { ++activations; });
    }
    AppContainer& container() { return delegate.container(); }
};

TEST(OrviAppDelegateNotifications, APushFromTheRelayShowsItsAlertIsAcknowledgedAndItsTapOpensItsRoute) {
    testing::TestDevServer backend;
    QTemporaryDir resources;
    std::ofstream(resources.filePath("Info.json").toStdString())
        << R"({"OrviAppEnvironment":"LOCAL","OrviLocalAPIBaseURL":")" << backend.server().apiBase()
        << R"("})";
    const ResourceBundle bundle(QStringList{resources.path()} + ResourceBundle::main().folders());
    testing::PrivateBus bus;
    testing::RecordingNotificationServer server(bus.connect("server"));
    std::optional<LaunchedDelegate> app(
        std::in_place, bus.connect("app"), [] { return false; }, bundle);

    // The backend's device stores the token the app's channel opens with.
    const QByteArray deviceToken(32, '\x5a');
    const std::string token = LoopbackMessaging::tokenPrefix + deviceToken.toHex().toStdString();
    const testing::TestDevServer::Device device = backend.enroll("bob");
    ASSERT_EQ(backend
                  .sendAs(device, "PUT", "api/v1/devices/me/fcm-token",
                          R"({"fcmToken":")" + token + R"(","pushPlatform":"APPLE"})")
                  .status,
              204);
    LoopbackMessaging& messaging = *app->container().messaging();
    EXPECT_EQ(messaging.setDeviceToken(deviceToken), token);
    messaging.tokenRegistered(backend.client(device));
    ASSERT_TRUE(QTest::qWaitFor([&] { return messaging.channel()->isConnected(); }, 5000));

    const auto push = [&](const QJsonObject& userInfo) {
        const std::string body =
            QJsonDocument(QJsonObject{{"to", QString::fromStdString(token)}, {"userInfo", userInfo}})
                .toJson(QJsonDocument::Compact)
                .toStdString();
        EXPECT_EQ(backend.control("POST", "push", body).status, 200);
    };
    // An alert alone is acknowledged as soon as it shows.
    QJsonObject alert = groupChanged();
    alert["aps"] = QJsonObject{{"alert", QJsonObject{{"title", "Ada"}, {"body", "renamed the group"}}}};
    push(alert);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->centre.deliveredNotifications().size() == 1; }, 5000));
    ASSERT_EQ(server.notified.size(), 1u);
    // The title is the sender's name, set apart from the words around it.
    EXPECT_EQ(server.notified[0].title, isolatedName("Ada"));
    EXPECT_EQ(server.notified[0].body, "renamed the group");

    server.tap(server.notified[0].id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->activations == 1; }, 2000));
    EXPECT_EQ(app->container().coordinator().pendingRoutes(), groupRoute());
    EXPECT_EQ(opens(app->container()), 1);

    // It was acknowledged: once the app has gone, the next channel of the token is handed only what
    // came after.
    app.reset();
    push(QJsonObject{{"n", 2}});
    QWebSocket listener;
    std::vector<QJsonObject> frames;
    QObject::connect(&listener, &QWebSocket::textMessageReceived, [&](const QString& text) {
        frames.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    QUrl relay(QString::fromStdString(backend.server().apiBase()) + "api/v1/push/channel");
    relay.setScheme("ws");
    QNetworkRequest request(relay);
    request.setRawHeader(LoopbackMessaging::tokenHeader, QByteArray::fromStdString(token));
    request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + device.token));
    request.setRawHeader("X-Device-Id", QByteArray::fromStdString(device.deviceId));
    listener.open(request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.empty(); }, 5000));
    EXPECT_EQ(frames[0].value("userInfo").toObject(), (QJsonObject{{"n", 2}}));
}

TEST(OrviAppDelegateNotifications, OnTheDesktopsOwnNotificationDaemonATappedAlertOpensItsRoute) {
    testing::PrivateBus bus;
    testing::DesktopNotificationServer desktop(bus);
    ASSERT_TRUE(desktop.running()) << "dunst and Xvfb are among the build's packages";
    LaunchedDelegate app(bus.connect("app"), [] { return false; });
    EXPECT_TRUE(QCoro::waitFor(app.centre.requestAuthorization()));

    // A frame as the relay hands it to the app.
    Q_EMIT app.container().messaging()->received("frame-1", groupChanged());
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.displayed() == 1; }, 5000));
    ASSERT_TRUE(desktop.tapNewest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.activations == 1; }, 5000));
    EXPECT_EQ(app.container().coordinator().pendingRoutes(), groupRoute());
    EXPECT_EQ(opens(app.container()), 1);
}

TEST(OrviAppDelegateNotifications,
     ALiveInvitationHeldWhileDrawingShowsItsOwnAlertInFrontAfterwardsAndACancelTakesItBack) {
    testing::PrivateBus bus;
    testing::RecordingNotificationServer server(bus.connect("server"));
    LaunchedDelegate app(bus.connect("app"), [] { return true; });
    LiveInviteCenter& invites = *app.container().liveInviteCenter();

    // In front while drawing, the push hides and the invitation waits.
    invites.setDrawing(true);
    QCoro::waitFor(app.centre.present({"push-1", {.title = "Ada", .userInfo = liveInvite("Ada")}}));
    EXPECT_TRUE(server.notified.empty());
    ASSERT_EQ(invites.inbox().pending().size(), 1u);

    // Once the drawing is left, the app's own alert shows in front: its key was seen, but it is not
    // handled again.
    invites.setDrawing(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.centre.deliveredNotifications().size() == 1; }, 2000));
    ASSERT_EQ(server.notified.size(), 1u);
    EXPECT_EQ(server.notified[0].title, isolatedName("Ada") + " wants to draw with you");
    EXPECT_EQ(server.notified[0].hints.value("sound-name").toString(), "message-new-instant");

    // The sender takes it back.
    const QJsonObject cancel{{"eventType", "LIVE_INVITE_CANCEL"},
                             {"inviteId", QString::fromStdString(inviteId)}};
    EXPECT_TRUE(QCoro::waitFor(app.delegate.receivePush(cancel)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closed == std::vector<uint>{1}; }, 2000));
    EXPECT_TRUE(invites.inbox().pending().empty());
    EXPECT_TRUE(app.centre.deliveredNotifications().empty());
}

TEST(OrviAppDelegateNotifications, ATapOnALiveInvitationsPushTakesItOutOfTheCentreBeforeItsJoinOpens) {
    testing::PrivateBus bus;
    testing::RecordingNotificationServer server(bus.connect("server"));
    LaunchedDelegate app(bus.connect("app"), [] { return false; });
    LiveInviteCenter& invites = *app.container().liveInviteCenter();

    // In the background the system shows the push itself, so the centre raises nothing of its own.
    EXPECT_TRUE(QCoro::waitFor(app.delegate.receivePush(liveInvite(""))));
    QCoro::waitFor(app.centre.present({"push-1", {.title = "Someone", .userInfo = liveInvite("")}}));
    ASSERT_EQ(server.notified.size(), 1u);
    ASSERT_EQ(invites.inbox().pending().size(), 1u);

    server.tap(server.notified[0].id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.activations == 1; }, 2000));
    EXPECT_TRUE(invites.inbox().pending().empty());
    EXPECT_EQ(app.container().coordinator().pendingRoutes(),
              std::vector<Route>{Route::LiveInvite{EntityID<LiveInviteKind>(inviteId)}});
    EXPECT_EQ(opens(app.container()), 1);
}

} // namespace
} // namespace orvi
