#include "Orvi/Concurrency/SleepOnContinuousClock.h"
#include "Orvi/Domain/ContinuousClock.h"

#include <QCoroTask>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orvi;
using namespace std::chrono_literals;

TEST(SleepOnContinuousClockTest, SleepsItsTimeAndACancelEndsItAtOnceAsACancellation) {
    const auto start = ContinuousClock::now();
    EXPECT_TRUE(QCoro::waitFor(sleepOnContinuousClock(30ms, {})));
    EXPECT_GE(ContinuousClock::now() - start, 30ms);

    CancellationToken cancelled;
    cancelled.cancel();
    const auto before = ContinuousClock::now();
    EXPECT_EQ(QCoro::waitFor(sleepOnContinuousClock(10s, cancelled)), std::unexpected(CancellationError{}));

    CancellationToken later;
    QTimer::singleShot(20ms, [later] { later.cancel(); });
    EXPECT_EQ(QCoro::waitFor(sleepOnContinuousClock(10s, later)), std::unexpected(CancellationError{}));
    EXPECT_LT(ContinuousClock::now() - before, 5s);
}
