#include "Orvi/API/Bodies/IceServerBodies.h"
#include "Orvi/API/Bodies/LiveSessionBodies.h"
#include "tests/Orvi/API/BodyTesting.h"

using namespace orvi::api;
using namespace orvi::api::testing;
using Kind = orvi::json::Error::Kind;

namespace {

const std::string session =
    R"({"sessionId":"s","conversationId":"c","initiatorDeviceId":"d","createdAt":1,"expiresAt":2})";

} // namespace

TEST(LiveSessionBodies, SessionsReadWithTheirDefaults) {
    EXPECT_EQ(read<LiveSessionDTO>(session), (LiveSessionDTO{.sessionId = "s",
                                                             .conversationId = "c",
                                                             .initiatorDeviceId = "d",
                                                             .createdAt = 1,
                                                             .expiresAt = 2}));
    const auto full = read<LiveSessionDTO>(
        R"({"sessionId":"s","conversationId":"c","noteId":null,"roomId":"r","initiatorDeviceId":"d","createdAt":1,)"
        R"("expiresAt":2,"serverTimeMillis":9,"members":[{"userId":"u","deviceId":"e"}]})");
    EXPECT_EQ(full.noteId, std::nullopt);
    EXPECT_EQ(full.roomId, "r");
    EXPECT_EQ(full.serverTimeMillis, 9);
    EXPECT_EQ(full.members, (std::vector<LiveMemberDTO>{{"u", "e", ""}}));
    EXPECT_EQ(encode(full),
              R"({"conversationId":"c","createdAt":1,"expiresAt":2,"initiatorDeviceId":"d",)"
              R"("members":[{"deviceId":"e","identityPublicKey":"","userId":"u"}],"roomId":"r",)"
              R"("serverTimeMillis":9,"sessionId":"s"})");
    expectRefused<LiveSessionDTO>({
        {R"({"sessionId":"s","conversationId":"c","initiatorDeviceId":"d","createdAt":1,"expiresAt":2,"members":null})",
         Kind::missing, "members"},
        {R"({"sessionId":"s","conversationId":"c","initiatorDeviceId":"d","createdAt":1,"expiresAt":2,)"
         R"("serverTimeMillis":null})",
         Kind::missing, "serverTimeMillis"},
        {R"({"sessionId":"s","conversationId":"c","initiatorDeviceId":"d","createdAt":1})", Kind::missing,
         "expiresAt"},
        {R"({"sessionId":"s","conversationId":"c","initiatorDeviceId":"d","createdAt":1,"expiresAt":2,)"
         R"("members":[{"userId":"u","deviceId":"e","identityPublicKey":null}]})",
         Kind::missing, "members[0].identityPublicKey"},
    });
}

TEST(LiveSessionBodies, SignalsAndSync) {
    const auto page = read<SignalPageDTO>(
        R"({"sessionId":"s","expiresAt":5,"signals":[{"messageId":"m","fromDeviceId":"d","messageType":"offer",)"
        R"("payload":"v=0\r\n","createdAt":1,"expiresAt":2}]})");
    EXPECT_EQ(page.signals, (std::vector<SignalDTO>{{"m", "d", "offer", "v=0\r\n", 1, 2}}));
    EXPECT_EQ(read<SignalPageDTO>(R"({"sessionId":"s","expiresAt":5})").signals.size(), 0u);
    EXPECT_EQ(read<SessionSyncDTO>(R"({"session":)" + session + "}").signals.size(), 0u);
    expectRefused<SignalPageDTO>({
        {R"({"sessionId":"s","expiresAt":5,"signals":[{"messageId":"m","fromDeviceId":"d","messageType":"BYE",)"
         R"("payload":"","createdAt":1}]})",
         Kind::missing, "signals[0].expiresAt"},
    });
    expectRefused<SessionSyncDTO>({{R"({"signals":[]})", Kind::missing, "session"}});
}

TEST(LiveSessionBodies, RequestsWriteExactBytes) {
    EXPECT_EQ(encode(CreateLiveSessionRequestDTO{}), "{}");
    EXPECT_EQ(encode(CreateLiveSessionRequestDTO{.noteId = "n"}), R"({"noteId":"n"})");
    EXPECT_EQ(encode(PostSignalRequestDTO{"d", "ICE_CANDIDATE", "0|0|candidate:1 a/b"}),
              R"({"messageType":"ICE_CANDIDATE","payload":"0|0|candidate:1 a/b","toDeviceId":"d"})");
}

TEST(IceServerBodies, ServersKeepTheirOrderAndOptionalCredentials) {
    const auto ice = read<IceConfigurationDTO>(
        R"({"sessionId":"s","expiresAt":7,"iceServers":[{"urls":["turn:a","turns:b"],"username":"u","credential":"c"},)"
        R"({"urls":["stun:c"]},{}]})");
    ASSERT_EQ(ice.iceServers.size(), 3u);
    EXPECT_EQ(ice.iceServers[0], (IceServerDTO{{"turn:a", "turns:b"}, "u", "c"}));
    EXPECT_EQ(encode(ice.iceServers[1]), R"({"urls":["stun:c"]})");
    EXPECT_EQ(ice.iceServers[2], IceServerDTO{});
    EXPECT_EQ(read<LiveInviteIceDTO>(R"({"inviteId":"i","expiresAt":7})"), (LiveInviteIceDTO{"i", {}, 7}));
    expectRefused<IceConfigurationDTO>({
        {R"({"sessionId":"s","expiresAt":7,"iceServers":[{"urls":null}]})", Kind::missing,
         "iceServers[0].urls"},
        {R"({"sessionId":"s"})", Kind::missing, "expiresAt"},
        {R"({"expiresAt":7})", Kind::missing, "sessionId"},
        {R"({"sessionId":"s","expiresAt":7,"iceServers":{}})", Kind::wrongType, "iceServers"},
    });
    expectRefused<LiveInviteIceDTO>({{R"({"sessionId":"s","expiresAt":7})", Kind::missing, "inviteId"}});
}
