#include "Orvi/Concurrency/RunOn.h"

#include <QCoroTask>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace orvi;

namespace {

struct Hop {
    QThread* ranOn = nullptr;
    QThread* resumedOn = nullptr;
    std::string value;
};

template <class Target> QCoro::Task<Hop> hop(Target& target) {
    Hop hop;
    // A move-only result travels back too.
    auto result = co_await runOn(target, [&hop] {
        hop.ranOn = QThread::currentThread();
        return std::make_unique<std::string>("done");
    });
    hop.resumedOn = QThread::currentThread();
    hop.value = *result;
    co_return hop;
}

} // namespace

TEST(RunOn, WorkRunsElsewhereAndTheCallerResumesOnItsOwnThread) {
    SerialExecutor executor;
    const Hop serial = QCoro::waitFor(hop(executor));
    const Hop pooled = QCoro::waitFor(hop(*QThreadPool::globalInstance()));
    for (const Hop& each : {serial, pooled}) {
        EXPECT_NE(each.ranOn, QThread::currentThread());
        EXPECT_EQ(each.resumedOn, QThread::currentThread());
        EXPECT_EQ(each.value, "done");
    }
}
