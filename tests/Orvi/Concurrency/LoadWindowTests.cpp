#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Concurrency/LoadWindow.h"
#include "Orvi/Concurrency/SharedLoad.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvi {
namespace {

// Loads that each wait for the test to let them finish, and what the window did with them.
struct HeldLoads {
    std::map<size_t, std::unique_ptr<Latch>> gates;
    std::vector<size_t> started;
    std::vector<size_t> handled;
    size_t running = 0;
    size_t mostRunning = 0;

    std::function<QCoro::Task<size_t>(size_t)> load() {
        return [this](size_t item) { return held(item); };
    }
    QCoro::Task<size_t> held(size_t item) {
        started.push_back(item);
        mostRunning = std::max(mostRunning, ++running);
        auto& gate = gates[item];
        gate = std::make_unique<Latch>();
        co_await gate->wait();
        --running;
        co_return item;
    }
    void finish(size_t item) { gates.at(item)->open(); }
    QCoro::Task<WindowStep> handle(size_t item, std::function<WindowStep(size_t)> step) {
        handled.push_back(item);
        co_return step(item);
    }
    QCoro::Task<> window(size_t count, std::function<WindowStep(size_t)> step) {
        std::function<QCoro::Task<WindowStep>(size_t)> handled = [this, step](size_t item) {
            return handle(item, step);
        };
        co_await loadWindow<size_t>(count, 3, load(), std::move(handled));
    }
    void run(size_t count, std::function<WindowStep(size_t)> step) { tasks.start(window(count, step)); }
    bool windowsEnded() const { return tasks.isIdle(); }

    TaskScope tasks;
};

TEST(LoadWindow, AtMostThreeRunAndEachResultStartsTheNextInOrder) {
    HeldLoads loads;
    loads.run(7, [](size_t) { return WindowStep::next; });
    EXPECT_EQ(loads.started, (std::vector<size_t>{0, 1, 2}));
    for (const size_t item : {1, 0, 3, 2, 4, 6, 5}) {
        const size_t handled = loads.handled.size();
        loads.finish(item);
        ASSERT_TRUE(QTest::qWaitFor([&] { return loads.handled.size() > handled; })) << item;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return loads.windowsEnded(); }));
    EXPECT_EQ(loads.started, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(loads.handled, (std::vector<size_t>{1, 0, 3, 2, 4, 6, 5}));
    EXPECT_EQ(loads.mostRunning, 3u);
}

TEST(LoadWindow, AStopHandsOverNothingMoreButWaitsForTheLoadsUnderWay) {
    HeldLoads loads;
    loads.run(7, [](size_t item) { return item == 1 ? WindowStep::stop : WindowStep::next; });
    loads.finish(1);
    loads.finish(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads.running == 1; }));
    EXPECT_EQ(loads.started, (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(loads.handled, (std::vector<size_t>{1}));
    EXPECT_FALSE(loads.windowsEnded()) << "item 2 still runs";
    loads.finish(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return loads.windowsEnded(); }));
    EXPECT_EQ(loads.handled, (std::vector<size_t>{1}));
}

TEST(LoadWindow, AHeldResultStartsNothingAndFewerItemsThanTheWidthAllRun) {
    HeldLoads loads;
    loads.run(5, [](size_t item) { return item == 0 ? WindowStep::hold : WindowStep::next; });
    loads.finish(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads.handled.size() == 1; }));
    EXPECT_EQ(loads.started.size(), 3u) << "the held result made room that stays empty";
    loads.finish(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads.handled.size() == 2; }));
    EXPECT_EQ(loads.started.size(), 4u);
    for (const size_t item : {2, 3, 4}) {
        const size_t handled = loads.handled.size();
        loads.finish(item);
        ASSERT_TRUE(QTest::qWaitFor([&] { return loads.handled.size() > handled; })) << item;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return loads.windowsEnded(); }));

    HeldLoads two;
    two.run(2, [](size_t) { return WindowStep::next; });
    EXPECT_EQ(two.started, (std::vector<size_t>{0, 1}));
    two.finish(0);
    two.finish(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return two.windowsEnded(); }));
    two.run(0, [](size_t) { return WindowStep::next; });
    EXPECT_TRUE(two.windowsEnded());
}

// A value that a move would empty, so that each waiter shows it got a copy.
QCoro::Task<std::string> named(HeldLoads& loads, size_t item) {
    const size_t value = co_await loads.held(item);
    co_return "item " + std::to_string(value);
}

QCoro::Task<> valueInto(std::vector<std::string>& answers, std::shared_ptr<SharedLoad<std::string>> load) {
    answers.push_back(co_await load->value());
}

TEST(SharedLoad, EveryoneWaitingGetsTheOneLoadsValue) {
    HeldLoads loads;
    TaskScope owner;
    const auto load = SharedLoad<std::string>::start(owner, named(loads, 4));
    std::vector<std::string> answers;
    TaskScope waiters;
    waiters.start(valueInto(answers, load));
    waiters.start(valueInto(answers, load));
    EXPECT_FALSE(load->isFinished());
    EXPECT_EQ(owner.runningCount(), 1u) << "the owner holds the load";
    loads.finish(4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return waiters.isIdle(); }));
    EXPECT_TRUE(owner.isIdle());
    EXPECT_EQ(answers, (std::vector<std::string>{"item 4", "item 4"}));
    EXPECT_EQ(loads.started.size(), 1u);
    EXPECT_EQ(QCoro::waitFor(load->value()), "item 4") << "after its end at once";
}

} // namespace
} // namespace orvi
