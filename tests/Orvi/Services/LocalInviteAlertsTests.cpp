#include "Orvi/Live/LocalInviteAlerts.h"
#include "Orvi/Services/PushEvent.h"
#include "OrviPlatform/Resources/Localization.h"
#include "tests/Support/TestNotificationServer.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QTest>

#include <vector>

// The live invitations' own alerts on a notification server of the test's own.
namespace orvi {
namespace {

PendingLiveInvite pendingInvite(const std::string& id, const std::string& sender) {
    return {.inviteId = id,
            .conversationId = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f",
            .noteId = "0b1e3c6a-5d2f-4e8a-9c71-2f4d6b8e1a03",
            .roomId = "room-1",
            .fromUserId = "9a7c5e3b-1d2f-4a6b-8c0e-3f5a7b9d1c2e",
            .fromDisplayName = sender,
            .expiresAtMillis = -1'700'000'000'123};
}

struct LocalInviteAlertsTest : ::testing::Test {
    testing::PrivateBus bus;
    testing::RecordingNotificationServer server{bus.connect("server")};
    NotificationCenter centre{bus.connect("app"), [] { return false; }};
    LocalInviteAlerts alerts;

    void SetUp() override { alerts.useCentre(centre); }
    // A notification the desktop shows, as a push of the relay or the app's own.
    void show(const QString& identifier, const QJsonObject& userInfo) {
        QCoro::waitFor(centre.present({identifier, {.title = identifier, .userInfo = userInfo}}));
    }
    QStringList shown() const {
        QStringList identifiers;
        for (const DeliveredNotification& notification : centre.deliveredNotifications()) {
            identifiers.push_back(notification.identifier);
        }
        identifiers.sort();
        return identifiers;
    }
};

TEST_F(LocalInviteAlertsTest, AnAlertCarriesThePushOfItsInvitationSoThatATapIsRoutedAlike) {
    // A sender's name is set apart from the words around it.
    struct Case {
        std::string sender;
        QString name;
        QString title;
    };
    for (const auto& [sender, name, title] : std::vector<Case>{
             {"Ada", "Ada", isolatedName("Ada") + " wants to draw with you"},
             {"%1 <b>", "%1 <b>", isolatedName("%1 <b>") + " wants to draw with you"},
             {"", "Someone", "Someone wants to draw with you"},
         }) {
        const NotificationRequest alert = LocalInviteAlerts::alertOf(pendingInvite("i-1", sender));
        EXPECT_EQ(alert.identifier, "i-1");
        EXPECT_EQ(alert.content.title, title);
        EXPECT_EQ(alert.content.userInfo.value("senderDisplayName").toString(), name);
        EXPECT_EQ(alert.content.userInfo.value("expiresAt").toString(), "-1700000000123");
        EXPECT_TRUE(alert.content.sound);
        EXPECT_TRUE(alert.content.timeSensitive);
        const std::optional<PushEvent> event = PushEvent::from(alert.content.userInfo);
        ASSERT_TRUE(event && event->as<PushEvent::LiveInvite>());
        PendingLiveInvite expected = pendingInvite("i-1", name.toStdString());
        EXPECT_EQ(event->as<PushEvent::LiveInvite>()->invite, expected);
    }

    alerts.raise(pendingInvite("i-1", "Ada"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return centre.deliveredNotifications().size() == 1; }, 2000));
    EXPECT_TRUE(centre.deliveredNotifications().front().local);
    ASSERT_EQ(server.notified.size(), 1u);
    EXPECT_EQ(server.notified[0].title, isolatedName("Ada") + " wants to draw with you");
    EXPECT_EQ(server.notified[0].hints.value("urgency").toInt(), 2);
}

TEST_F(LocalInviteAlertsTest, AWithdrawalTakesBackTheAlertAndThePushesOfTheInvitationOnly) {
    alerts.raise(pendingInvite("i-1", "Ada"));
    show("push-1", {{"eventType", "LIVE_INVITE"}, {"inviteId", "i-1"}});
    show("push-2", {{"eventType", "LIVE_INVITE"}, {"inviteId", "i-2"}});
    show("push-3", {{"eventType", "LIVE_INVITE"}, {"inviteId", 1}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown().size() == 4; }, 2000));
    alerts.withdraw("i-1");
    EXPECT_EQ(shown(), (QStringList{"push-2", "push-3"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closed.size() == 2; }, 2000));
}

TEST_F(LocalInviteAlertsTest, AnAlertWithdrawnOnItsWayIsClosedOnceShownAndAnotherStays) {
    alerts.raise(pendingInvite("i-1", "Ada"));
    alerts.raise(pendingInvite("i-2", "Bo"));
    alerts.withdraw("i-1");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return server.notified.size() == 2 && server.closed.size() == 1; }, 2000));
    EXPECT_EQ(server.closed[0], server.idOf(isolatedName("Ada") + " wants to draw with you"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown().size() == 1; }, 2000));
    EXPECT_EQ(shown(), QStringList{"i-2"});

    // Raised again after a withdrawal, while the withdrawn alert is still on its way: the new one shows.
    alerts.raise(pendingInvite("i-1", "Ada"));
    alerts.withdraw("i-1");
    alerts.raise(pendingInvite("i-1", "Ada"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == QStringList{"i-1", "i-2"}; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closed.size() == 2; }, 2000));
}

TEST_F(LocalInviteAlertsTest, ASentNoteClearsOnlyTheReplyRemindersOfItsConversation) {
    const std::string conversation = "c-1";
    show("reminder", {{"eventType", "REPLY_REMINDER"}, {"conversationId", "c-1"}});
    show("other-conversation", {{"eventType", "REPLY_REMINDER"}, {"conversationId", "c-2"}});
    show("other-kind", {{"eventType", "GROUP_CHANGED"}, {"conversationId", "c-1"}});
    show("not-text", {{"eventType", "REPLY_REMINDER"}, {"conversationId", QJsonArray{"c-1"}}});
    ASSERT_EQ(shown().size(), 4);
    alerts.removeReplyReminders(centre.deliveredNotifications(), conversation);
    EXPECT_EQ(shown(), (QStringList{"not-text", "other-conversation", "other-kind"}));
}

} // namespace
} // namespace orvi
