#include "OrviPlatform/Camera/CameraThread.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace orvi;

TEST(CameraThread, WorkRunsInOrderOnTheNamedThreadAndItsResultIsAwaited) {
    CameraThread thread(QStringLiteral("app.orvi.camera"));
    std::vector<int> order;
    thread.post([&] { order.push_back(1); });
    auto named = QCoro::waitFor([&]() -> QCoro::Task<QString> {
        auto future = thread.run([&] {
            order.push_back(2);
            return QThread::currentThread()->objectName();
        });
        co_return co_await future;
    }());
    EXPECT_EQ(named, "app.orvi.camera");
    EXPECT_EQ(order, (std::vector{1, 2}));
}

TEST(CameraThread, LettingItGoFromWorkOnItEndsTheThreadOnceTheWorkReturns) {
    auto thread = std::make_shared<CameraThread>();
    std::atomic<bool> ran = false;
    const QPointer<QThread> running = QCoro::waitFor([&]() -> QCoro::Task<QThread*> {
        auto future = thread->run([] { return QThread::currentThread(); });
        co_return co_await future;
    }());
    thread->post([held = thread, &ran]() mutable {
        held.reset();
        ran = true;
    });
    thread.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran && !running; }));
}
