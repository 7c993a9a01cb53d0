#include "OrviLive/SystemLiveRuntime.h"
#include "tests/OrviLive/Support/VirtualRuntime.h"

#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <set>

using namespace orvi;

namespace {

Task<void> sleepThenNote(LiveRuntime& runtime, int64_t millis, std::vector<int64_t>& woke) {
    co_await runtime.sleep(millis);
    woke.push_back(runtime.monotonicMillis());
}

Task<void> sleepThenSignal(LiveRuntime& runtime, int64_t millis, std::promise<void>& done) {
    co_await runtime.sleep(millis);
    done.set_value();
}

} // namespace

TEST(VirtualRuntime, SleepsWakeInDeadlineOrderAndCancelledOnesNever) {
    VirtualRuntime runtime;
    std::vector<int64_t> woke;
    const auto third = runtime.start(sleepThenNote(runtime, 300, woke));
    const auto first = runtime.start(sleepThenNote(runtime, -5, woke));
    auto cancelled = runtime.start(sleepThenNote(runtime, 10000, woke));
    const auto second = runtime.start(sleepThenNote(runtime, 100, woke));
    runtime.drain();
    EXPECT_EQ(woke, std::vector<int64_t>{0});
    cancelled->cancel();
    runtime.advance(20000);
    EXPECT_EQ(woke, (std::vector<int64_t>{0, 100, 300}));
    EXPECT_EQ(runtime.pendingTimers(), 0u);
}

TEST(VirtualRuntime, TheWallClockMovesApartFromTheMonotonicOne) {
    VirtualRuntime runtime(5000);
    runtime.advance(100);
    EXPECT_EQ(runtime.now(), 5100);
    runtime.setWallClock(1000);
    EXPECT_EQ(runtime.now(), 1000);
    runtime.advance(50);
    EXPECT_EQ(runtime.now(), 1050);
    EXPECT_EQ(runtime.monotonicMillis(), 150);
}

TEST(LiveRuntime, UuidsAreFreshLowerCaseVersionFour) {
    VirtualRuntime runtime;
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string uuid = runtime.randomUuid();
        EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(SystemLiveRuntime, SleepsOnTheBootClockAndResumesOnItsExecutor) {
    SystemLiveRuntime runtime;
    std::promise<void> done;
    const int64_t before = runtime.monotonicMillis();
    const auto sleeping = runtime.start(sleepThenSignal(runtime, 20, done));
    done.get_future().wait();
    EXPECT_GE(runtime.monotonicMillis() - before, 20);

    // A cancelled timer never fires.
    std::atomic<bool> fired = false;
    const auto timer = runtime.startTimer(5, [&] { fired = true; });
    runtime.cancelTimer(timer);
    std::promise<void> later;
    const auto sleepingLater = runtime.start(sleepThenSignal(runtime, 30, later));
    later.get_future().wait();
    EXPECT_FALSE(fired);
}
