#include "OrviLive/Broadcast.h"
#include "tests/OrviLive/Support/VirtualRuntime.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvi;

namespace {

Task<void> collect(AsyncStream<int> stream, std::vector<int>& taken) {
    while (auto value = co_await stream.next()) {
        taken.push_back(*value);
    }
}

} // namespace

TEST(Broadcast, EverySubscriberSeesLaterValuesUntilItStops) {
    VirtualRuntime runtime;
    Broadcast<int> broadcast;
    broadcast.send(0); // nobody listens
    std::vector<int> first, second;
    auto firstJob = runtime.start(collect(broadcast.stream(Broadcast<int>::Buffering::all()), first));
    auto secondJob = runtime.start(collect(broadcast.stream(Broadcast<int>::Buffering::all()), second));
    broadcast.send(1);
    runtime.drain();
    firstJob->cancel();
    runtime.drain();
    broadcast.send(2);
    runtime.drain();
    EXPECT_EQ(first, std::vector<int>{1});
    EXPECT_EQ(second, (std::vector<int>{1, 2}));
    EXPECT_EQ(broadcast.subscriberCount(), 1u);
    secondJob->cancel();
    runtime.drain();
}

TEST(Broadcast, ALaggingSubscriberKeepsWhatItsBufferingKeeps) {
    VirtualRuntime runtime;
    Broadcast<int> broadcast;
    auto newest = broadcast.stream(Broadcast<int>::Buffering::newestOnly(64));
    auto all = broadcast.stream(Broadcast<int>::Buffering::all());
    for (int value = 1; value <= 100; ++value) {
        broadcast.send(value);
    }
    std::vector<int> fromNewest, fromAll;
    auto newestJob = runtime.start(collect(std::move(newest), fromNewest));
    auto allJob = runtime.start(collect(std::move(all), fromAll));
    runtime.drain();
    newestJob->cancel();
    allJob->cancel();
    runtime.drain();
    ASSERT_EQ(fromNewest.size(), 64u);
    EXPECT_EQ(fromNewest.front(), 37);
    EXPECT_EQ(fromNewest.back(), 100);
    ASSERT_EQ(fromAll.size(), 100u);
    EXPECT_EQ(fromAll.front(), 1);
}
