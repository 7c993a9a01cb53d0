#include "Orvi/Live/LiveRoomFrames.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

struct FrameCase {
    const char* frame;
    std::optional<RoomEvent> event;
};

const LiveMember bob{.userId = "u-bob", .deviceId = "d-bob", .identityPublicKey = "KEY"};

TEST(LiveRoomFrames, ServerFramesBecomeEventsOrNothing) {
    const std::vector<FrameCase> cases = {
        {R"({"event":"present","deviceIds":["d-1","d-2"]})", RoomEvent{RoomEvent::Present{{"d-1", "d-2"}}}},
        {R"({"event":"present"})", RoomEvent{RoomEvent::Present{}}},
        {R"({"event":"joined","member":{"userId":"u-bob","deviceId":"d-bob","identityPublicKey":"KEY"}})",
         RoomEvent{RoomEvent::Arrived{bob}}},
        {R"({"event":"joined"})", std::nullopt},
        {R"({"event":"joined","member":{"userId":"u-bob"}})", std::nullopt},
        {R"({"event":"left","deviceId":"d-bob","clean":true})", RoomEvent{RoomEvent::Left{"d-bob", true}}},
        {R"({"event":"left","deviceId":"d-bob"})", RoomEvent{RoomEvent::Left{"d-bob", false}}},
        {R"({"event":"left"})", std::nullopt},
        {R"({"event":"signal","signal":{"messageId":"m","fromDeviceId":"d-bob","messageType":"ICE_CANDIDATE",)"
         R"("payload":"p","createdAt":7,"expiresAt":9}})",
         RoomEvent{RoomEvent::Received{Signal{.messageId = "m",
                                              .fromDeviceId = "d-bob",
                                              .type = SignalType::iceCandidate,
                                              .payload = "p",
                                              .createdAt = 7}}}},
        {R"({"event":"signal","signal":{"messageId":"m","fromDeviceId":"d","messageType":"Offer",)"
         R"("payload":"p","createdAt":7,"expiresAt":9}})",
         std::nullopt},
        {R"({"event":"signal","signal":{"messageId":"m","fromDeviceId":"d","messageType":"OFFER","payload":"p"}})",
         std::nullopt},
        {R"({"event":"signal"})", std::nullopt},
        {R"({"event":"refused","code":"NOT_IN_ROOM","toDeviceId":"d-bob"})",
         RoomEvent{RoomEvent::Refused{"NOT_IN_ROOM", "d-bob"}}},
        {R"({"event":"refused"})", RoomEvent{RoomEvent::Refused{"", std::nullopt}}},
        {R"({"event":"arrived"})", std::nullopt},
        {R"({"event":"present","deviceIds":"d-1"})", std::nullopt},
        {R"({"deviceIds":[]})", std::nullopt},
        {R"(["present"])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& [frame, event] : cases) {
        EXPECT_EQ(liveRoom::event(frame), event) << frame;
    }
}

TEST(LiveRoomFrames, AnOutgoingSignalKeepsItsKeysInOrderAndItsPayloadAsIs) {
    EXPECT_EQ(liveRoom::outgoingFrame("d-bob", SignalType::answer, "v=0\r\na=x/y \"q\""),
              R"({"toDeviceId":"d-bob","messageType":"ANSWER","payload":"v=0\r\na=x/y \"q\""})");
    EXPECT_EQ(liveRoom::outgoingFrame("d-bob", SignalType::bye, "\xff"), std::nullopt);
}

} // namespace
} // namespace orvi
