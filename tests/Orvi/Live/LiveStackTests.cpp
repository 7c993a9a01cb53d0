#include "Orvi/Live/LiveStack.h"

#include "Orvi/Canvas/UsageStatistics.h"
#include "Orvi/Live/UnavailableSignaling.h"
#include "OrviCore/Models/UsageKeys.h"
#include "tests/Orvi/Live/LiveTesting.h"

#include <gmock/gmock.h>

namespace orvi {
namespace {

using testing::collect;
using testing::run;
using Event = LiveLinks::UsageEvent;

TEST(UnavailableSignaling, RequestsFailAsOfflineAndARoomClosesAsExpiredAtOnce) {
    UnavailableSignaling signaling;
    const LiveSignalingError offline{LiveSignalingError::Offline{}};
    EXPECT_EQ(run(signaling.createSession("c", std::nullopt)).error(), offline);
    EXPECT_EQ(run(signaling.sync("s", 0)).error(), offline);
    EXPECT_EQ(run(signaling.iceConfiguration("s")).error(), offline);
    EXPECT_FALSE(signaling.sendInRoom("s", "d", SignalType::offer, "v=0"));
    auto room = collect(signaling.roomEvents("s"));
    ASSERT_TRUE(room->end());
    EXPECT_THAT(room->values, ::testing::ElementsAre(RoomEvent{RoomEvent::Closed{4410}}));
}

struct RecordingUsage : UsageStatistics {
    void increment(std::string_view key, int64_t amount) override { counted.emplace_back(key, amount); }
    void record(UsageHistogram, int64_t) override {}
    void gauge(std::string_view, int64_t) override {}
    std::vector<std::pair<std::string, int64_t>> counted;
};

TEST(LiveUsage, EachEventOfTheLinksIsOneCounterChange) {
    const std::vector<std::pair<Event, std::pair<std::string, int64_t>>> cases = {
        {{Event::Path{false}}, {"live_link_direct", 1}},   {{Event::Path{true}}, {"live_link_turn", 1}},
        {{Event::ConnectedFor{42}}, {"live_seconds", 42}}, {{Event::SessionStarted{}}, {"live_sessions", 1}},
        {{Event::PeerProved{}}, {"live_peers", 1}},        {{Event::Failed{}}, {"live_link_failed", 1}},
    };
    for (const auto& [event, change] : cases) {
        RecordingUsage usage;
        recordLiveUsage(usage, event);
        EXPECT_THAT(usage.counted, ::testing::ElementsAre(change));
    }
}

} // namespace
} // namespace orvi
