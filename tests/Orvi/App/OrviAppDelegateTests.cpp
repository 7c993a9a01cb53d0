#include "Orvi/App/OrviAppDelegate.h"
#include "Orvi/Store/OrviModel.h"
#include "OrviCore/Models/UsageKeys.h"
#include "OrviPlatform/BackgroundTasks/BackgroundTasks.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QTest>

// The outbox's processing task as the delegate registers it: what each run reports.
namespace orvi {
namespace {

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
    ASSERT_TRUE(QCoro::waitFor((*delegate.container().storage())->enqueuePendingRevision(
        PendingRevisionRecord{.pendingId = "p-1", .noteId = "n-1", .payload = "marks"})));
    EXPECT_EQ(tasks.run(OrviAppDelegate::outboxTask), false);
}

TEST(OrviAppDelegate, ADeliveryBringsNewDataOnceAndATapThatLeadsSomewhereCountsAnOpenAndOpensIt) {
    const std::string conversation = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f";
    const std::string note = "0b1e3c6a-5d2f-4e8a-9c71-2f4d6b8e1a03";
    OrviAppDelegate delegate(LaunchConfiguration::current());
    AppContainer& container = delegate.container();
    ASSERT_TRUE(container.session()->mutate([](SessionStore::Change& change) {
        change.enroll(Enrollment{.providerUID = "p", .userID = "u", .deviceID = "d"});
    }));
    container.usage()->shareUsage();
    const QJsonObject modified{{"eventType", "NOTE_MODIFIED"},
                               {"conversationId", QString::fromStdString(conversation)},
                               {"noteId", QString::fromStdString(note)}};
    EXPECT_FALSE(QCoro::waitFor(delegate.didReceiveRemoteNotification(QJsonObject{{"eventType", "UNKNOWN"}})));
    EXPECT_TRUE(QCoro::waitFor(delegate.didReceiveRemoteNotification(modified)));
    EXPECT_FALSE(QCoro::waitFor(delegate.didReceiveRemoteNotification(modified))) << "a repeat brings nothing";

    const QJsonObject started{{"eventType", "LIVE_NOTE_STARTED"},
                              {"conversationId", QString::fromStdString(conversation)},
                              {"noteId", QString::fromStdString(note)}};
    QCoro::waitFor(delegate.didReceiveResponse({"n1", started, false}));
    QCoro::waitFor(delegate.didReceiveResponse({"n2", modified, false}));
    EXPECT_EQ(container.coordinator().pendingRoutes(), std::vector<Route>{Route::Note{EntityID<NoteKind>(note)}});
    const auto today = container.usage()->days().find(container.usage()->dayKey(QDateTime::currentDateTime()));
    ASSERT_NE(today, container.usage()->days().end());
    EXPECT_EQ(today->second.counters.at(std::string(UsageCounter::notificationOpens)), 1);
}

} // namespace
} // namespace orvi
