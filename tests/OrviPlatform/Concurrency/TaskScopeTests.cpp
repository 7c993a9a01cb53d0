#include "OrviPlatform/Concurrency/TaskScope.h"

#include "tests/Support/RunTask.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTimer>
#include <QThread>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvi {
namespace {

using namespace std::chrono_literals;

// A wait that another thread ends, as a store's job or a network answer does: its completion is
// posted back to the main thread's event loop.
struct Posted {
    std::chrono::milliseconds after;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        auto* thread = QThread::create([awaiting, after = after] {
            QThread::msleep(static_cast<unsigned long>(after.count()));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
        });
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    }
    void await_resume() const {}
};

// An owner whose task writes to its members after a wait ended on another thread.
struct Owner {
    std::vector<int>& log;
    int steps = 0;
    TaskScope tasks; // last: it goes first

    QCoro::Task<> twoSteps() {
        log.push_back(++steps);
        co_await Posted{30ms};
        log.push_back(tasks.token().isCancelled() ? -(++steps) : ++steps);
    }
};

TEST(TaskScope, AnOwnerThatGoesFirstCancelsAndWaitsForItsTasks) {
    std::vector<int> log;
    auto owner = std::make_unique<Owner>(log);
    owner->tasks.start(owner->twoSteps());
    owner->tasks.start(owner->twoSteps());
    EXPECT_EQ(owner->tasks.runningCount(), 2U);
    owner.reset();
    // Both tasks took their last step, with the owner whole and the cancel seen, before it went.
    EXPECT_EQ(log, (std::vector<int>{1, 2, -3, -4}));
}

TEST(TaskScope, AliveTurnsFalseWhenTheScopeEndsOrGoes) {
    std::optional<TaskScope> scope(std::in_place);
    const auto alive = scope->alive();
    EXPECT_TRUE(alive);
    scope->end();
    EXPECT_FALSE(alive);
    scope.reset();
    EXPECT_FALSE(alive);
}

TEST(TaskScope, IdleResumesOnceTheLastTaskHasEndedAndCancelAllRenewsTheTokenUntilTheEnd) {
    TaskScope tasks;
    const CancellationToken first = tasks.token();
    tasks.start([]() -> QCoro::Task<> { co_await QCoro::sleepFor(10ms); }());
    tasks.start([]() -> QCoro::Task<int> { co_return 7; }()); // ended before it was held
    EXPECT_EQ(tasks.runningCount(), 1U);
    tasks.cancelAll();
    EXPECT_TRUE(first.isCancelled());
    EXPECT_FALSE(tasks.token().isCancelled());
    testing::run([](TaskScope& scope) -> QCoro::Task<> { co_await scope.idle(); }(tasks));
    EXPECT_TRUE(tasks.isIdle());
    tasks.end();
    tasks.cancelAll();
    EXPECT_TRUE(tasks.token().isCancelled());
}

// A service's call that its caller awaits holds the service's scope: the scope's end waits for it, and
// a call after the end does nothing.
TEST(TaskScope, ACallThatHoldsTheScopeIsWaitedForAndNoneHoldsItOnceEnded) {
    std::vector<int> log;
    TaskScope service;
    const auto call = [&](int step) -> QCoro::Task<> {
        const auto held = service.hold();
        if (!held) {
            co_return;
        }
        co_await Posted{20ms};
        log.push_back(step);
    };
    auto caller = call(1);
    EXPECT_EQ(service.runningCount(), 1U);
    service.end();
    EXPECT_EQ(log, (std::vector<int>{1}));
    testing::run(call(2));
    EXPECT_EQ(log, (std::vector<int>{1}));
    EXPECT_TRUE(caller.isReady());
}

// A widget that asks for a later repaint from its own painting, as Qt posts one then, and counts
// its paintings.
struct RepaintLog : QWidget {
    bool askInPaint = false;
    int paintings = 0;
    void paintEvent(QPaintEvent*) override {
        ++paintings;
        if (std::exchange(askInPaint, false)) {
            update(3, 4, 20, 10);
        }
    }
};

// An owner going inside a widget's destructor waits there: the widgets' upkeep posted meanwhile waits
// too, and reaches the widgets still there afterwards.
TEST(TaskScope, WidgetUpkeepPostedWhileAScopeWaitsArrivesAfterItWhole) {
    RepaintLog widget;
    widget.resize(60, 40);
    widget.show();
    std::vector<int> seenDuringTheWait;
    {
        TaskScope tasks;
        tasks.start([](RepaintLog& widget, std::vector<int>& seen) -> QCoro::Task<> {
            co_await Posted{1ms};
            widget.askInPaint = true;
            widget.repaint();
            const int painted = widget.paintings;
            co_await Posted{20ms};
            seen.push_back(widget.paintings - painted);
        }(widget, seenDuringTheWait));
    }
    EXPECT_EQ(seenDuringTheWait, (std::vector<int>{0}));
    const int painted = widget.paintings;
    for (int turn = 0; turn < 100 && widget.paintings == painted; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_GT(widget.paintings, painted);
}

TEST(TaskScope, AnotherObjectsDeletionAskedBeforeTheWaitGoesAfterIt) {
    // A deletion asked for outside any loop is one a nested loop would run: here, that of another
    // screen whose own scope would then wait inside this one.
    bool gone = false;
    auto* other = new QObject;
    QObject::connect(other, &QObject::destroyed, [&gone] { gone = true; });
    other->deleteLater();
    std::vector<bool> goneDuringTheWait;
    {
        TaskScope tasks;
        tasks.start([](const bool& gone, std::vector<bool>& seen) -> QCoro::Task<> {
            co_await Posted{20ms};
            seen.push_back(gone);
        }(gone, goneDuringTheWait));
    }
    EXPECT_EQ(goneDuringTheWait, (std::vector<bool>{false}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone);
}

} // namespace
} // namespace orvi
