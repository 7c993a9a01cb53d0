#include "Orvi/App/OrviAppDelegate.h"
#include "Orvi/Store/OrviModel.h"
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

} // namespace
} // namespace orvi
