#include "Orvi/API/IceServerBodies.h"
#include "Orvi/API/LiveSessionBodies.h"
#include "tests/Support/TestDevServer.h"

#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

struct Live : ::testing::Test {
    TestDevServer server;
    TestDevServer::Device alice = server.enroll("alice");
    TestDevServer::Device bob = server.enroll("bob");
    std::string conversationId = server.befriend(alice, bob);
    api::LiveSessionDTO session =
        server.sendAs(alice, "POST", "api/v1/conversations/" + conversationId + "/live-sessions", "{}")
            .as<api::LiveSessionDTO>(201);
    std::string path = "api/v1/live-sessions/" + session.sessionId;

    TestDevServer::Answer signal(const TestDevServer::Device& from, const TestDevServer::Device& to,
                                 const std::string& payload = "offer") {
        return server.sendAs(from, "POST", path + "/signals",
                             R"({"toDeviceId":")" + to.deviceId + R"(","messageType":"offer","payload":")" +
                                 payload + R"("})");
    }
};

TEST_F(Live, MembersJoinWithTheirKeysAndSignalEachOtherInOrder) {
    ASSERT_EQ(session.members.size(), 1u);
    EXPECT_FALSE(session.members[0].identityPublicKey.empty());
    EXPECT_EQ(server.sendAs(bob, "GET", "api/v1/conversations/" + conversationId + "/live-sessions/current")
                  .as<api::LiveSessionDTO>()
                  .sessionId,
              session.sessionId);
    EXPECT_EQ(signal(bob, alice).code(), "FORBIDDEN");
    const auto joined = server.sendAs(bob, "POST", path + "/members").as<api::LiveSessionDTO>();
    EXPECT_EQ(joined.members.size(), 2u);

    const auto first = signal(alice, bob, "one").as<api::SignalDTO>(201);
    const auto second = signal(alice, bob, "two").as<api::SignalDTO>(201);
    // Two signals of one millisecond would hide each other behind a cursor: instants rise.
    EXPECT_GT(second.createdAt, first.createdAt);
    const auto all = server.sendAs(bob, "GET", path + "/signals?after=0").as<api::SignalPageDTO>();
    ASSERT_EQ(all.signals.size(), 2u);
    EXPECT_EQ(all.signals[0].payload, "one");
    const auto later = server.sendAs(bob, "GET", path + "/signals?after=" + std::to_string(first.createdAt))
                           .as<api::SignalPageDTO>();
    ASSERT_EQ(later.signals.size(), 1u);
    EXPECT_EQ(later.signals[0].payload, "two");
    EXPECT_TRUE(
        server.sendAs(alice, "GET", path + "/signals?after=0").as<api::SignalPageDTO>().signals.empty());
    const auto synced = server.sendAs(bob, "GET", path + "/sync?after=0").as<api::SessionSyncDTO>();
    EXPECT_EQ(synced.session.members.size(), 2u);
    EXPECT_EQ(synced.signals.size(), 2u);
    EXPECT_TRUE(server.sendAs(bob, "POST", path + "/ice").as<api::IceConfigurationDTO>().iceServers.empty());
}

TEST_F(Live, RefusesOutsidersUnknownDevicesAndEndedSessions) {
    const auto stranger = server.enroll("stranger");
    EXPECT_EQ(server.sendAs(stranger, "GET", path).status, 404);
    EXPECT_EQ(server.sendAs(stranger, "POST", path + "/members").status, 404);
    EXPECT_EQ(signal(alice, stranger).status, 404);
    EXPECT_EQ(
        server.sendAs(alice, "POST", path + "/signals", R"({"toDeviceId":"x","messageType":"","payload":""})")
            .code(),
        "VALIDATION_ERROR");
    EXPECT_EQ(server
                  .sendAs(alice, "POST", "api/v1/conversations/" + conversationId + "/live-sessions",
                          R"({"expiresInSeconds":5})")
                  .code(),
              "VALIDATION_ERROR");
    EXPECT_EQ(server.control("PUT", "clock", R"({"offsetMilliseconds":3600000})").status, 200);
    EXPECT_EQ(server.sendAs(alice, "GET", path).code(), "SESSION_EXPIRED");
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/conversations/" + conversationId + "/live-sessions/current")
                  .status,
              404);
}

} // namespace
} // namespace orvi::devserver
