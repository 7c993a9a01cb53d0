#include "tests/Support/TestDevServer.h"

#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

TEST(Authentication, TakesOnlyTheEmulatorsTokensForTheProject) {
    TestDevServer server;
    const auto device = server.enroll("alice");
    using Shape = testing::TokenShape;
    struct Case {
        const char* what;
        std::string token;
        int status;
    };
    const std::vector<Case> cases = {
        {"a good token", TestDevServer::identityToken("alice"), 200},
        {"a signed token", TestDevServer::identityToken("alice", Shape{.algorithm = "RS256"}), 401},
        {"another project", TestDevServer::identityToken("alice", Shape{.project = "demo-other"}), 401},
        {"an expired token", TestDevServer::identityToken("alice", Shape{.expiresIn = -1}), 401},
        {"a token from the future", TestDevServer::identityToken("alice", Shape{.issuedAgo = -120}), 401},
        {"no subject", TestDevServer::identityToken("", Shape{}), 401},
        {"not a token", "not.a.token", 401},
        {"a token with a signature", TestDevServer::identityToken("alice") + "c2ln", 401},
        {"another account", TestDevServer::identityToken("bob"), 403},
    };
    for (const auto& [what, token, status] : cases) {
        const auto answer =
            server.send("GET", "api/v1/me", std::nullopt,
                        {{"Authorization", "Bearer " + token}, {"X-Device-Id", device.deviceId}});
        EXPECT_EQ(answer.status, status) << what;
        if (status == 401) {
            EXPECT_EQ(answer.code(), "UNAUTHENTICATED") << what;
        }
        if (status == 403) {
            EXPECT_EQ(answer.code(), "ACCOUNT_NOT_REGISTERED") << what;
        }
    }
    EXPECT_EQ(server.send("GET", "api/v1/me", std::nullopt, {{"X-Device-Id", device.deviceId}}).code(),
              "UNAUTHENTICATED");
    EXPECT_EQ(server
                  .send("GET", "api/v1/me", std::nullopt,
                        {{"Authorization", "Basic " + device.token}, {"X-Device-Id", device.deviceId}})
                  .code(),
              "UNAUTHENTICATED");
}

TEST(Authentication, WantsOneOfTheAccountsOwnDevicesInUse) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    const auto bob = server.enroll("bob");
    struct Case {
        const char* what;
        std::map<std::string, std::string> headers;
    };
    const std::string token = "Bearer " + alice.token;
    for (const auto& [what, headers] : std::vector<Case>{
             {"no device", {{"Authorization", token}}},
             {"an unknown device",
              {{"Authorization", token}, {"X-Device-Id", "6f1d8a52-0d0e-4c55-9a3c-2b58e9f1b7a4"}}},
             {"another user's device", {{"Authorization", token}, {"X-Device-Id", bob.deviceId}}},
         }) {
        const auto answer = server.send("GET", "api/v1/me", std::nullopt, headers);
        EXPECT_EQ(answer.status, 403) << what;
        EXPECT_EQ(answer.code(), "DEVICE_NOT_REGISTERED") << what;
    }
    EXPECT_EQ(server.control("POST", "revoke-device", R"({"deviceId":")" + alice.deviceId + R"("})").status,
              204);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/me").code(), "DEVICE_NOT_REGISTERED");
    EXPECT_EQ(server.sendAs(bob, "GET", "api/v1/me").status, 200);
    EXPECT_EQ(server.control("POST", "revoke-device", R"({"deviceId":")" + alice.deviceId + R"("})").status,
              404);
}

} // namespace
} // namespace orvi::devserver
