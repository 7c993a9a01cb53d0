#include "OrviPlatform/Notifications/NotificationCenter.h"
#include "tests/Support/TestNotificationServer.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QTest>

// The centre against a notification server of the test's own on a private session bus: the server
// records what it is asked and emits the two signals the desktop's would.
namespace orvi {
namespace {

using testing::Notified;

// Presents as told and writes down every question and tap.
struct RecordingDelegate : NotificationCenterDelegate {
    NotificationPresentation answer;
    std::vector<DeliveredNotification> asked;
    std::vector<DeliveredNotification> tapped;
    QCoro::Task<NotificationPresentation> willPresent(DeliveredNotification notification) override {
        asked.push_back(notification);
        co_return answer;
    }
    QCoro::Task<void> didReceiveResponse(DeliveredNotification notification) override {
        tapped.push_back(std::move(notification));
        co_return;
    }
};

struct NotificationCenterTest : ::testing::Test {
    testing::PrivateBus bus;
    testing::RecordingNotificationServer server{bus.connect("server")};
    RecordingDelegate delegate;
    bool inFront = false;
    std::unique_ptr<NotificationCenter> centre;

    void SetUp() override {
        centre = std::make_unique<NotificationCenter>(bus.connect("app"), [this] { return inFront; });
        centre->setDelegate(&delegate);
    }
    void TearDown() override { centre.reset(); }
    static NotificationRequest request(const QString& identifier, bool timeSensitive = false) {
        return {identifier,
                {"Ada", "drew you a note", true, timeSensitive, QJsonObject{{"inviteId", identifier}}}};
    }
};

TEST_F(NotificationCenterTest, PermissionIsGrantedOnlyWhenAServerAnswers) {
    EXPECT_TRUE(QCoro::waitFor(centre->requestAuthorization()));
    server.leave();
    EXPECT_FALSE(QCoro::waitFor(centre->requestAuthorization()));
    QCoro::waitFor(centre->add(request("lost")));
    EXPECT_TRUE(centre->deliveredNotifications().empty()) << "without a server the alert fails silently";
}

TEST_F(NotificationCenterTest, ANotificationCarriesItsHintsAndIsKnownUntilTheServerClosesIt) {
    QCoro::waitFor(centre->add(request("a", true)));
    QCoro::waitFor(centre->present(request("b")));
    ASSERT_EQ(server.notified.size(), 2u);
    const Notified& first = server.notified[0];
    EXPECT_EQ(first.title, "Ada");
    EXPECT_EQ(first.actions, (QStringList{"default", ""}));
    EXPECT_EQ(first.hints.value("desktop-entry").toString(), "orvi");
    EXPECT_EQ(first.hints.value("urgency").toInt(), 2);
    EXPECT_EQ(first.hints.value("sound-name").toString(), "message-new-instant");
    EXPECT_EQ(server.notified[1].hints.value("urgency").toInt(), 1);
    EXPECT_TRUE(delegate.asked.empty()) << "in the background nothing asks the delegate";

    std::vector<DeliveredNotification> shown = centre->deliveredNotifications();
    ASSERT_EQ(shown.size(), 2u);
    server.close(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return centre->deliveredNotifications().size() == 1; }, 2000));
    EXPECT_EQ(centre->deliveredNotifications().front().identifier, "b");
    EXPECT_FALSE(centre->deliveredNotifications().front().local);

    centre->removeDeliveredNotifications({"b"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closed == std::vector<uint>{2}; }, 2000));
    EXPECT_TRUE(centre->deliveredNotifications().empty());
}

TEST_F(NotificationCenterTest, InFrontTheDelegateDecidesAndATapReachesItAndAsksForTheWindow) {
    inFront = true;
    delegate.answer = NotificationPresentationOption::sound;
    QCoro::waitFor(centre->present(request("hidden")));
    EXPECT_TRUE(server.notified.empty()) << "sound alone shows nothing";
    ASSERT_EQ(delegate.asked.size(), 1u);
    EXPECT_EQ(delegate.asked[0].userInfo.value("inviteId").toString(), "hidden");

    delegate.answer = NotificationPresentationOption::list;
    QCoro::waitFor(centre->add(request("quiet")));
    ASSERT_EQ(server.notified.size(), 1u);
    EXPECT_FALSE(server.notified[0].hints.contains("sound-name")) << "the delegate left the sound out";
    EXPECT_TRUE(delegate.asked.back().local);

    int activations = 0;
    QObject::connect(centre.get(), &NotificationCenter::activated, [&] { ++activations; });
    server.tap(1, "other");
    server.tap(7);
    server.tap(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 2000));
    ASSERT_EQ(delegate.tapped.size(), 1u);
    EXPECT_EQ(delegate.tapped[0].identifier, "quiet");

    centre->removeAllDeliveredNotifications();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closed == std::vector<uint>{1}; }, 2000));
}

} // namespace
} // namespace orvi
