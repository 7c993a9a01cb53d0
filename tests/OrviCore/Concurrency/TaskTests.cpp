#include "OrviCore/Concurrency/AsyncStream.h"
#include "OrviCore/Concurrency/SerialExecutor.h"
#include "OrviCore/Concurrency/Task.h"
#include "tests/OrviCore/Concurrency/ManualExecutor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace orvi;

namespace {

Task<int> twice(int value) {
    co_return value * 2;
}

Task<int> failing() {
    throw std::runtime_error("no");
    co_return 0;
}

Task<void> sum(int& out) {
    out = co_await twice(3) + co_await twice(4);
    try {
        co_await failing();
    } catch (const std::runtime_error&) {
        out += 100;
    }
}

// Takes every value of the stream, noting the thread each was taken on.
Task<void> drain(AsyncStream<std::string> stream, std::vector<std::string>& taken,
                 std::vector<std::thread::id>& threads, bool& ended) {
    while (auto value = co_await stream.next()) {
        taken.push_back(*value);
        threads.push_back(std::this_thread::get_id());
    }
    ended = true;
}

// Sets its flag when its frame goes, however it goes.
struct Gone {
    bool& flag;
    ~Gone() { flag = true; }
};

Task<void> waitForever(AsyncStream<int> stream, bool& resumed, bool& destroyed) {
    const Gone guard{destroyed};
    co_await stream.next();
    resumed = true;
}

Task<void> threadOfEachValue(AsyncStream<int> stream, std::promise<std::vector<std::thread::id>>& done) {
    std::vector<std::thread::id> threads{std::this_thread::get_id()};
    while (const auto value = co_await stream.next()) {
        threads.push_back(std::this_thread::get_id());
    }
    done.set_value(threads);
}

// Takes every value into `taken`, then keeps its promise.
Task<void> collect(AsyncStream<int> stream, std::vector<int>& taken, std::promise<void>& done) {
    while (auto value = co_await stream.next()) {
        taken.push_back(*value);
    }
    done.set_value();
}

Task<void> job(std::shared_ptr<Job>& seen) {
    seen = co_await currentJob();
}

} // namespace

TEST(Task, RunsLazilyOnItsExecutor) {
    auto executor = std::make_shared<ManualExecutor>();
    int result = 0;
    auto task = sum(result);
    EXPECT_EQ(result, 0);
    const auto running = Job::start(executor, std::move(task));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(running->isFinished());
    executor->runAll();
    EXPECT_EQ(result, 114);
    EXPECT_TRUE(running->isFinished());

    std::shared_ptr<Job> seen;
    const auto mine = Job::start(executor, job(seen));
    executor->runAll();
    EXPECT_EQ(seen, mine);
}

TEST(AsyncStream, ValuesFromAnotherThreadResumeOnTheExecutor) {
    auto executor = std::make_shared<ManualExecutor>();
    auto [stream, continuation] = AsyncStream<std::string>::make();
    std::vector<std::string> taken;
    std::vector<std::thread::id> threads;
    bool ended = false;
    const auto consumer = Job::start(executor, drain(std::move(stream), taken, threads, ended));
    executor->runAll();

    std::thread producer([continuation = std::move(continuation)] {
        for (int i = 0; i < 100; ++i) {
            continuation.yield(std::to_string(i));
        }
        // The last continuation going ends the stream.
    });
    while (!ended) {
        executor->runNext();
    }
    producer.join();
    ASSERT_EQ(taken.size(), 100u);
    EXPECT_EQ(taken.front(), "0");
    EXPECT_EQ(taken.back(), "99");
    for (const auto& thread : threads) {
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(consumer->isFinished());
}

TEST(AsyncStream, KeepsTheNewestAndEndsAfterWhatCameBefore) {
    auto executor = std::make_shared<ManualExecutor>();
    auto [stream, continuation] =
        AsyncStream<std::string>::make(AsyncStream<std::string>::Buffering::newestOnly(2));
    for (const char* value : {"a", "b", "c"}) {
        EXPECT_TRUE(continuation.yield(value));
    }
    continuation.finish();
    EXPECT_FALSE(continuation.yield("d"));
    std::vector<std::string> taken;
    std::vector<std::thread::id> threads;
    bool ended = false;
    const auto running = Job::start(executor, drain(std::move(stream), taken, threads, ended));
    executor->runAll();
    EXPECT_EQ(taken, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(ended);
}

TEST(AsyncStream, TellsTheProducerOnceWhenTheConsumerDropsItUnfinished) {
    int told = 0;
    {
        auto [stream, continuation] = AsyncStream<int>::make();
        continuation.onTermination([&told] { ++told; });
        { auto dropped = std::move(stream); }
        EXPECT_EQ(told, 1);
        continuation.onTermination([&told] { ++told; }); // registered late: at once
        EXPECT_EQ(told, 2);
    }
    auto [stream, continuation] = AsyncStream<int>::make();
    continuation.onTermination([&told] { ++told; });
    continuation.finish();
    { auto dropped = std::move(stream); }
    EXPECT_EQ(told, 2); // a finished stream's consumer leaving is no termination
}

TEST(Job, CancellingDestroysTheTaskWhereItWaits) {
    auto executor = std::make_shared<ManualExecutor>();
    auto [stream, continuation] = AsyncStream<int>::make();
    bool resumed = false;
    bool destroyed = false;
    const auto waiting = Job::start(executor, waitForever(std::move(stream), resumed, destroyed));
    executor->runAll();
    EXPECT_FALSE(destroyed);

    // A value already on its way is not delivered once the job is cancelled.
    EXPECT_TRUE(continuation.yield(1));
    waiting->cancel();
    EXPECT_TRUE(waiting->isCancelled());
    executor->runAll();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);
    // The stream went with the task, so nobody takes values any more.
    EXPECT_FALSE(continuation.yield(2));
    EXPECT_EQ(executor->runAll(), 0u);

    // A job cancelled before it ever ran never runs.
    auto [other, otherContinuation] = AsyncStream<int>::make();
    bool otherResumed = false;
    bool otherDestroyed = false;
    const auto never = Job::start(executor, waitForever(std::move(other), otherResumed, otherDestroyed));
    never->cancel();
    executor->runAll();
    EXPECT_FALSE(otherDestroyed);
    EXPECT_FALSE(otherResumed);
    // Its frame, and the stream it was given, are gone all the same.
    EXPECT_FALSE(otherContinuation.yield(1));
}

// Work the job waited for, done once its executor has gone, ends the job rather than leave it
// waiting for ever with all its frames hold.
TEST(Job, ResumedAfterItsExecutorWentItsTaskIsDestroyedWhereItWaits) {
    auto executor = std::make_shared<ManualExecutor>();
    auto [stream, continuation] = AsyncStream<int>::make();
    bool resumed = false;
    bool destroyed = false;
    const auto running = Job::start(executor, waitForever(std::move(stream), resumed, destroyed));
    executor->runAll();
    executor.reset();
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(continuation.yield(1));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(continuation.yield(2));
}

TEST(Job, RunsOnASerialExecutorsThread) {
    auto executor = std::make_shared<SerialExecutor>();
    auto [stream, continuation] = AsyncStream<int>::make();
    std::promise<std::vector<std::thread::id>> done;
    const auto running = Job::start(executor, threadOfEachValue(std::move(stream), done));
    continuation.yield(1);
    continuation.yield(2);
    continuation.finish();
    const auto threads = done.get_future().get();
    ASSERT_EQ(threads.size(), 3u);
    for (const auto& thread : threads) {
        EXPECT_EQ(thread, threads.front());
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

// The consumer's thread and two producers race on every wait: each producer's values all arrive,
// in its order, and a job cancelled while values are on their way is never resumed.
TEST(AsyncStream, ValuesRacingTheWaitsOfAJobOnItsOwnThreadArriveOnceInOrder) {
    for (int round = 0; round < 20; ++round) {
        auto executor = std::make_shared<SerialExecutor>();
        auto [stream, continuation] = AsyncStream<int>::make();
        std::vector<int> taken;
        std::promise<void> done;
        const auto running = Job::start(executor, collect(std::move(stream), taken, done));
        std::thread first([producer = continuation] {
            for (int value = 0; value < 200; ++value) {
                producer.yield(value);
            }
        });
        std::thread second([producer = continuation] {
            for (int value = 1000; value < 1200; ++value) {
                producer.yield(value);
            }
        });
        first.join();
        second.join();
        continuation.finish();
        done.get_future().wait();
        ASSERT_EQ(taken.size(), 400u);
        std::vector<int> firsts;
        std::vector<int> seconds;
        for (int value : taken) {
            (value < 1000 ? firsts : seconds).push_back(value);
        }
        EXPECT_TRUE(std::ranges::is_sorted(firsts));
        EXPECT_TRUE(std::ranges::is_sorted(seconds));
    }

    for (int round = 0; round < 50; ++round) {
        auto executor = std::make_shared<SerialExecutor>();
        auto [stream, continuation] = AsyncStream<int>::make();
        bool resumed = false;
        bool destroyed = false;
        const auto waiting = Job::start(executor, waitForever(std::move(stream), resumed, destroyed));
        std::thread yielding([producer = continuation] {
            for (int value = 0; value < 50; ++value) {
                producer.yield(value);
            }
        });
        waiting->cancel();
        yielding.join();
        executor->drain();
        // However far it got, its frame went, and the stream with it.
        EXPECT_FALSE(continuation.yield(0));
    }
}
