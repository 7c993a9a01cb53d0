#include "Orvi/Concurrency/TaskBridges.h"

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Concurrency/MainThreadExecutor.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace orvi {
namespace {

using Answer = std::shared_ptr<std::optional<std::optional<int>>>;

Task<void> answerInto(MainThreadScope scope, bridge::MainThreadCall<int> call, Answer answer) {
    answer->emplace(co_await onMainThread<int>(scope, std::move(call)));
}

// A core task's call on the main thread runs in the scope it names, with that scope's token; once
// the scope has ended no call is made and the task goes on without a result.
TEST(MainThreadHop, TheCallIsHeldInItsScopeAndNoneIsMadeOnceTheScopeHasEnded) {
    TaskScope calls;
    Latch gate;
    std::optional<bool> cancelledAtEnd;
    const bridge::MainThreadCall<int> call = [&](const CancellationToken& token) -> QCoro::Task<int> {
        co_await gate.wait();
        cancelledAtEnd = token.isCancelled();
        co_return 7;
    };
    const auto first = std::make_shared<std::optional<std::optional<int>>>();
    const auto job =
        Job::start(MainThreadExecutor::shared(), answerInto(MainThreadScope(calls), call, first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.runningCount() == 1; }, 5000));
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->has_value(); }, 5000));
    EXPECT_EQ(**first, 7);
    EXPECT_EQ(cancelledAtEnd, false);

    calls.end();
    cancelledAtEnd.reset();
    const auto late = std::make_shared<std::optional<std::optional<int>>>();
    const auto lateJob =
        Job::start(MainThreadExecutor::shared(), answerInto(MainThreadScope(calls), call, late));
    ASSERT_TRUE(QTest::qWaitFor([&] { return late->has_value(); }, 5000));
    EXPECT_EQ(**late, std::nullopt);
    EXPECT_EQ(cancelledAtEnd, std::nullopt) << "the call was not made";
}

} // namespace
} // namespace orvi
