#include "Orvi/Live/NetworkChanges.h"

#include "tests/Orvi/Live/LiveTesting.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

using testing::collect;
using Type = NetworkPath::InterfaceType;

class ScriptedPaths : public NetworkPathSource {
  public:
    bool start(Handler handler) override {
        handler_ = std::move(handler);
        return true;
    }
    void cancel() override { handler_ = nullptr; }
    void report(const NetworkPath& path) const { handler_(path); }

  private:
    Handler handler_;
};

const NetworkPath none{};
NetworkPath path(std::vector<NetworkPath::Interface> interfaces) {
    return {.satisfied = true, .interfaces = std::move(interfaces)};
}

struct Changes : ::testing::Test {
    ScriptedPaths* paths = new ScriptedPaths();
    NetworkChanges changes{std::unique_ptr<NetworkPathSource>(paths)};
};

TEST_F(Changes, OnlyAChangeOfTheUsableInterfacesIsTold) {
    auto told = collect(changes.changes());
    paths->report(none); // the first path is only recorded, whatever it says
    paths->report(path({{Type::wifi, "wlan0"}}));
    paths->report(path({{Type::wifi, "wlan0"}})); // another network on the same interface
    paths->report(path({{Type::wifi, "wlan0"}, {Type::cellular, "wwan0"}}));
    paths->report(path({{Type::other, "wlan0"}, {Type::cellular, "wwan0"}}));
    paths->report(none);
    paths->report(none);
    QCoreApplication::processEvents();
    EXPECT_EQ(told->values, (std::vector<bool>{true, true, true, false}));
}

TEST_F(Changes, SignaturesNameEachInterfaceByTypeAndName) {
    EXPECT_EQ(NetworkChanges::signature(none), "none");
    EXPECT_EQ(NetworkChanges::signature(path({{Type::wiredEthernet, "eth0"}, {Type::wifi, "wlp2s0"}})),
              "wiredEthernet-eth0,wifi-wlp2s0");
    EXPECT_EQ(NetworkChanges::signature({.satisfied = false, .interfaces = {{Type::wifi, "wlan0"}}}), "none");
}

TEST_F(Changes, ASlowReaderGetsTheNewestFourAndADepartedOneNothing) {
    auto slow = changes.changes(); // nobody reads it yet
    auto departed = collect(changes.changes());
    departed->consumer->cancel();
    QCoreApplication::processEvents();
    paths->report(none);
    for (int i = 0; i < 6; ++i) {
        paths->report(i % 2 ? none : path({{Type::wifi, "wlan0"}}));
    }
    auto read = collect(std::move(slow));
    QCoreApplication::processEvents();
    EXPECT_EQ(read->values, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(departed->values.empty());
}

} // namespace
} // namespace orvi
