#include "OrviCore/Concurrency/SerialExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace orvi;

TEST(SerialExecutor, RunsJobsOneAtATimeInArrivalOrderOffTheCallersThread) {
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::promise<std::thread::id> where;
    {
        SerialExecutor executor;
        executor.submit([&] { where.set_value(std::this_thread::get_id()); });
        for (int index = 0; index < 200; ++index) {
            executor.submit([&, index] {
                overlapped = overlapped || running.fetch_add(1) != 0;
                order.push_back(index);
                running.fetch_sub(1);
            });
        }
        EXPECT_NE(where.get_future().get(), std::this_thread::get_id());
    } // dropping the executor still runs what was queued
    ASSERT_EQ(order.size(), 200u);
    for (int index = 0; index < 200; ++index) {
        EXPECT_EQ(order[index], index);
    }
    EXPECT_FALSE(overlapped);
}

TEST(SerialExecutor, DrainWaitsForTheJobsThatJobsAndTheirLeftoversQueue) {
    SerialExecutor idle;
    idle.drain(); // no thread yet: nothing to wait for

    SerialExecutor executor;
    std::atomic<int> ran = 0;
    // What a finished job still holds queues one more job when it goes, as a cancelled task's frame does.
    struct QueuesWhenGone {
        SerialExecutor* executor;
        std::atomic<int>* ran;
        ~QueuesWhenGone() {
            if (executor != nullptr) {
                executor->submit([ran = ran] { ++*ran; });
            }
        }
    };
    for (int chain = 0; chain < 10; ++chain) {
        executor.submit([&, leftover = std::make_shared<QueuesWhenGone>(&executor, &ran)] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            executor.submit([&] { ++ran; });
            ++ran;
        });
    }
    executor.drain();
    EXPECT_EQ(ran, 30);
}
