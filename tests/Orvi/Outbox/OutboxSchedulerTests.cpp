#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Outbox/BackgroundSending.h"
#include "Orvi/Outbox/OutboxScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

using namespace orvi;
using namespace std::chrono_literals;

namespace {

// A drain that answers scripted outcomes (then `drained`), optionally held until released, and a
// sleep that records what it was asked and either returns at once or waits to be cancelled.
class SchedulerTest : public ::testing::Test {
  protected:
    OutboxScheduler& scheduler() {
        if (!built) {
            built = std::make_unique<OutboxScheduler>(
                [this]() -> QCoro::Task<SendOutcome> {
                    ++drains;
                    if (holdDrain) {
                        auto latch = std::make_shared<Latch>();
                        releaseDrain = latch;
                        co_await latch->wait();
                    }
                    if (outcomes.empty()) {
                        co_return SendOutcome::drained;
                    }
                    const auto next = outcomes.front();
                    outcomes.pop_front();
                    co_return next;
                },
                [this] { return enrolled; },
                [this](std::chrono::milliseconds duration, CancellationToken token) -> QCoro::Task<void> {
                    slept.push_back(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
                    if (holdSleep) {
                        co_await cancellableSleep(std::chrono::milliseconds(std::chrono::hours(1)),
                                                  std::move(token));
                    }
                });
        }
        return *built;
    }
    // Runs the event loop until `done` holds, at most two seconds.
    template <class Done> void until(Done done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        EXPECT_TRUE(done());
    }
    void settle() {
        until([this] { return !scheduler().isRunning(); });
    }
    // Suspends the scheduler and runs the event loop until no drain runs.
    void suspend() {
        auto suspended = std::make_shared<bool>(false);
        auto suspending = [](OutboxScheduler& scheduler, std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await scheduler.suspend();
            *done = true;
        };
        auto task = suspending(scheduler(), suspended);
        until([&] { return *suspended; });
    }
    // A held drain goes on and a back-off ends: no task of the test is left waiting for ever.
    void TearDown() override {
        if (!built) {
            return;
        }
        holdDrain = false;
        if (releaseDrain) {
            releaseDrain->open();
        }
        suspend();
    }

    std::deque<SendOutcome> outcomes;
    std::vector<int64_t> slept;
    int drains = 0;
    bool enrolled = true;
    bool holdDrain = false;
    bool holdSleep = false;
    std::shared_ptr<Latch> releaseDrain;
    std::unique_ptr<OutboxScheduler> built;
};

} // namespace

TEST(OutboxSchedulerDelay, DoublesFromThirtySecondsToAnHour) {
    const std::vector<std::pair<int, int64_t>> cases{{0, 30},   {1, 60},   {3, 240},  {6, 1920},
                                                     {7, 3600}, {8, 3600}, {40, 3600}};
    for (const auto& [failures, seconds] : cases) {
        EXPECT_EQ(OutboxScheduler::delay(failures).count(), seconds) << failures;
    }
}

TEST_F(SchedulerTest, RequestsDuringADrainCostOneMoreDrain) {
    holdDrain = true;
    scheduler().requestDrain();
    EXPECT_TRUE(scheduler().isRunning());
    for (int i = 0; i < 3; ++i) {
        scheduler().requestDrain();
    }
    holdDrain = false;
    releaseDrain->open();
    settle();
    EXPECT_EQ(drains, 2);
}

TEST_F(SchedulerTest, RetriesBackOffUntilADrainSucceedsWhichResetsTheDelay) {
    outcomes = {SendOutcome::retry,   SendOutcome::retry, SendOutcome::retry,      SendOutcome::retry,
                SendOutcome::drained, SendOutcome::retry, SendOutcome::nothingToDo};
    scheduler().requestDrain();
    settle();
    EXPECT_EQ(slept, (std::vector<int64_t>{30, 60, 120, 240}));
    EXPECT_EQ(drains, 5);
    scheduler().requestDrain();
    settle();
    EXPECT_EQ(slept, (std::vector<int64_t>{30, 60, 120, 240, 30}));
    EXPECT_EQ(drains, 7);
}

TEST_F(SchedulerTest, TheNetworkEndsABackOffAndAnOfflineRequestWaitsForIt) {
    outcomes = {SendOutcome::retry};
    holdSleep = true;
    scheduler().requestDrain();
    until([this] { return scheduler().isWaiting(); });
    scheduler().networkChanged(false);
    EXPECT_TRUE(scheduler().isWaiting());
    scheduler().networkChanged(true);
    settle();
    EXPECT_EQ(drains, 2);

    scheduler().networkChanged(false);
    scheduler().requestDrain();
    EXPECT_FALSE(scheduler().isRunning());
    scheduler().networkChanged(true);
    settle();
    EXPECT_EQ(drains, 3);
}

TEST_F(SchedulerTest, NothingStartsSignedOutOrSuspendedAndSuspendWaitsForTheDrain) {
    enrolled = false;
    scheduler().requestDrain();
    EXPECT_FALSE(scheduler().isRunning());
    enrolled = true;

    outcomes = {SendOutcome::retry, SendOutcome::retry};
    holdSleep = true;
    scheduler().requestDrain();
    until([this] { return scheduler().isWaiting(); });
    suspend();
    EXPECT_FALSE(scheduler().isRunning());
    scheduler().requestDrain();
    EXPECT_FALSE(scheduler().isRunning());

    // Resumed, the back-off starts again from its first delay.
    scheduler().resume();
    until([this] { return scheduler().isWaiting(); });
    EXPECT_EQ(slept, (std::vector<int64_t>{30, 30}));
}

namespace {

class RecordingOpportunities : public BackgroundOpportunities {
  public:
    std::optional<TimeID> beginBackgroundTime(std::function<void()> expiration) override {
        ++borrowed;
        expire = std::move(expiration);
        return lend ? std::optional<TimeID>(7) : std::nullopt;
    }
    void endBackgroundTime(TimeID id) override { ended.push_back(id); }
    void requestProcessingTime() override { ++requested; }

    bool lend = true;
    int borrowed = 0;
    int requested = 0;
    std::vector<TimeID> ended;
    std::function<void()> expire;
};

class BackgroundSendingTest : public SchedulerTest {
  protected:
    std::shared_ptr<BackgroundSending> sending() {
        if (!service) {
            service = BackgroundSending::make(
                scheduler(), [this]() -> QCoro::Task<bool> { co_return rowsLeft; }, opportunities);
        }
        return service;
    }

    RecordingOpportunities opportunities;
    bool rowsLeft = false;
    std::shared_ptr<BackgroundSending> service;
};

} // namespace

TEST_F(BackgroundSendingTest, TimeIsBorrowedOnceDuringADrainAndReturnedWhenTheLoopEnds) {
    holdDrain = true;
    rowsLeft = true;
    scheduler().requestDrain();
    sending()->appDidEnterBackground();
    sending()->appDidEnterBackground();
    EXPECT_EQ(opportunities.borrowed, 1);
    until([this] { return opportunities.requested == 2; });
    holdDrain = false;
    releaseDrain->open();
    until([this] { return !opportunities.ended.empty(); });
    EXPECT_EQ(opportunities.ended, std::vector<BackgroundOpportunities::TimeID>{7});
    EXPECT_FALSE(sending()->isBorrowing());
}

TEST_F(BackgroundSendingTest, NoTimeIsBorrowedDuringABackOffOrWithoutADrainAndActivityReturnsIt) {
    sending()->appDidEnterBackground();
    QCoreApplication::processEvents();
    EXPECT_EQ(opportunities.borrowed, 0);
    EXPECT_EQ(opportunities.requested, 0);

    outcomes = {SendOutcome::retry};
    holdSleep = true;
    scheduler().requestDrain();
    until([this] { return scheduler().isWaiting(); });
    sending()->appDidEnterBackground();
    EXPECT_EQ(opportunities.borrowed, 0);

    scheduler().networkChanged(true);
    holdDrain = true;
    until([this] { return releaseDrain != nullptr; });
    sending()->appDidEnterBackground();
    sending()->appDidBecomeActive();
    EXPECT_EQ(opportunities.ended, std::vector<BackgroundOpportunities::TimeID>{7});
    holdDrain = false;
    releaseDrain->open();
    settle();
    EXPECT_EQ(opportunities.ended.size(), 1u);
}

TEST_F(BackgroundSendingTest, TheProcessingTaskDrainsAndAnswersWhetherNothingIsLeft) {
    rowsLeft = true;
    bool answer = true;
    auto run = [](BackgroundSending& sending, bool& answer) -> QCoro::Task<> {
        CancellationToken token;
        answer = co_await sending.sendWhileInBackground(std::move(token));
    };
    QCoro::waitFor(run(*sending(), answer));
    EXPECT_EQ(drains, 1);
    EXPECT_FALSE(answer);
    rowsLeft = false;
    QCoro::waitFor(run(*sending(), answer));
    EXPECT_TRUE(answer);
}
