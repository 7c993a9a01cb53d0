#include "OrviLive/Doorbell.h"
#include "tests/OrviLive/Support/VirtualRuntime.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace orvi;

namespace {

struct Outcome {
    std::optional<bool> rung;
    int64_t at = -1;
};

Task<void> waitOn(std::shared_ptr<Doorbell> bell, std::optional<int64_t> timeout, VirtualRuntime& runtime,
                  Outcome& outcome) {
    outcome.rung = co_await bell->wait(timeout);
    outcome.at = runtime.monotonicMillis();
}

class DoorbellTest : public ::testing::Test {
  protected:
    VirtualRuntime runtime;
    std::shared_ptr<Doorbell> bell = Doorbell::make(runtime);

    std::vector<std::shared_ptr<Job>> waiting;

    // A wait that never ends would keep its job, and the doorbell, for good.
    void TearDown() override {
        for (const auto& job : waiting) {
            job->cancel();
        }
        runtime.drain();
    }

    std::shared_ptr<Job> wait(std::optional<int64_t> timeout, Outcome& outcome) {
        waiting.push_back(runtime.start(waitOn(bell, timeout, runtime, outcome)));
        runtime.drain();
        return waiting.back();
    }
};

} // namespace

TEST_F(DoorbellTest, RingsWithNobodyWaitingCollapseIntoOne) {
    bell->ring();
    bell->ring();
    bell->ring();
    Outcome first, second;
    wait(std::nullopt, first);
    EXPECT_EQ(first.rung, true);
    EXPECT_EQ(first.at, 0);
    wait(std::nullopt, second);
    EXPECT_EQ(second.rung, std::nullopt);
    bell->ring();
    runtime.drain();
    EXPECT_EQ(second.rung, true);
}

TEST_F(DoorbellTest, ARingBeforeTheTimeOutWinsAndTheTimeOutChangesNothingLater) {
    Outcome first, second;
    wait(250, first);
    runtime.advance(100);
    bell->ring();
    runtime.drain();
    EXPECT_EQ(first.rung, true);
    EXPECT_EQ(first.at, 100);
    wait(std::nullopt, second);
    runtime.advance(1000);
    EXPECT_EQ(second.rung, std::nullopt);
}

TEST_F(DoorbellTest, TimeOutsEndTheWaitWithFalse) {
    Outcome timed, zero;
    wait(250, timed);
    runtime.advance(249);
    EXPECT_EQ(timed.rung, std::nullopt);
    runtime.advance(1);
    EXPECT_EQ(timed.rung, false);
    EXPECT_EQ(timed.at, 250);
    wait(0, zero);
    runtime.advance(0);
    EXPECT_EQ(zero.rung, false);
}

TEST_F(DoorbellTest, ACancelledWaiterIsGoneAndLeavesTheNextRingForTheNextWait) {
    Outcome cancelled, next;
    auto job = wait(std::nullopt, cancelled);
    job->cancel();
    runtime.drain();
    bell->ring();
    runtime.drain();
    EXPECT_EQ(cancelled.rung, std::nullopt);
    wait(std::nullopt, next);
    EXPECT_EQ(next.rung, true);
}

TEST_F(DoorbellTest, ALaterWaitEndsAnEarlierOneWithFalse) {
    Outcome earlier, later;
    wait(std::nullopt, earlier);
    wait(std::nullopt, later);
    EXPECT_EQ(earlier.rung, false);
    bell->ring();
    runtime.drain();
    EXPECT_EQ(later.rung, true);
}
