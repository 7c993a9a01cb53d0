#include "OrviPlatform/BackgroundTasks/BackgroundTasks.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace orvi {
namespace {

using namespace std::chrono_literals;

const ProcessingTaskRequest outbox{"app.orvi.outbox", true, false};

struct Scheduler {
    bool online = true;
    DesktopBackgroundTasks tasks{100ms, [this] { return online; }};
    std::vector<std::shared_ptr<ProcessingTask>> launched;
    Scheduler() {
        tasks.registerTask(outbox.identifier, [this](std::shared_ptr<ProcessingTask> task) {
            launched.push_back(std::move(task));
        });
    }
};

TEST(DesktopBackgroundTasks, ARequestRunsOnceInTheBackgroundWithAUsableNetwork) {
    Scheduler s;
    s.online = false;
    ASSERT_TRUE(s.tasks.submit(outbox));
    EXPECT_TRUE(s.launched.empty()); // in the foreground
    s.tasks.setInBackground(true);
    EXPECT_TRUE(s.launched.empty()); // no network yet
    s.online = true;
    s.tasks.networkChanged();
    ASSERT_EQ(s.launched.size(), 1u);
    EXPECT_TRUE(s.tasks.keepsProcessAlive());
    s.launched[0]->setTaskCompleted(true);
    EXPECT_FALSE(s.tasks.keepsProcessAlive());
    s.tasks.setInBackground(false);
    s.tasks.setInBackground(true);
    EXPECT_EQ(s.launched.size(), 1u); // once per submission
}

TEST(DesktopBackgroundTasks, AnUnregisteredIdentifierIsRefused) {
    Scheduler s;
    EXPECT_EQ(s.tasks.submit({"app.orvi.other"}), std::unexpected(BackgroundTaskError::notPermitted));
}

TEST(DesktopBackgroundTasks, AWaitingRequestRunsBeforeExitAndDelaysTheQuitUntilItEnds) {
    Scheduler s;
    s.online = false;
    ASSERT_TRUE(s.tasks.submit(outbox));
    QSignalSpy finished(&s.tasks, &DesktopBackgroundTasks::finished);
    s.tasks.finishBeforeExit();
    ASSERT_EQ(s.launched.size(), 1u);
    EXPECT_EQ(finished.count(), 0);
    s.launched[0]->setTaskCompleted(false);
    EXPECT_EQ(finished.count(), 1);
}

TEST(DesktopBackgroundTasks, LentTimeAndRunningTasksExpireAtTheEndOfTheirBudget) {
    Scheduler s;
    int timeExpired = 0, taskExpired = 0;
    ASSERT_TRUE(s.tasks.beginBackgroundTime("Sending a drawing", [&] { ++timeExpired; }));
    ASSERT_TRUE(s.tasks.submit(outbox));
    s.tasks.setInBackground(true);
    ASSERT_EQ(s.launched.size(), 1u);
    s.launched[0]->setExpirationHandler([&] { ++taskExpired; });
    QSignalSpy finished(&s.tasks, &DesktopBackgroundTasks::finished);
    s.tasks.finishBeforeExit();
    EXPECT_EQ(finished.count(), 0);
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_EQ(timeExpired, 1);
    EXPECT_EQ(taskExpired, 1);
    EXPECT_FALSE(s.tasks.keepsProcessAlive());
}

TEST(DesktopBackgroundTasks, EndedTimeNeitherExpiresNorHoldsTheProcess) {
    Scheduler s;
    int expired = 0;
    auto id = s.tasks.beginBackgroundTime("Sending a drawing", [&] { ++expired; });
    ASSERT_TRUE(id);
    QSignalSpy finished(&s.tasks, &DesktopBackgroundTasks::finished);
    s.tasks.finishBeforeExit();
    s.tasks.endBackgroundTime(*id);
    EXPECT_EQ(finished.count(), 1);
    QTest::qWait(150);
    EXPECT_EQ(expired, 0);
}

} // namespace
} // namespace orvi
