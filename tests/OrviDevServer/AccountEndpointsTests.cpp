#include "Orvi/API/Bodies/AccountBodies.h"
#include "Orvi/API/Bodies/AdminBodies.h"
#include "tests/Support/TestDevServer.h"

#include <QUuid>
#include <gtest/gtest.h>

#include <limits>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

std::string newInstallation() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

std::string enrollment(const std::string& installation, const std::string& extra = "") {
    return R"({"installationId":")" + installation + R"(","identityPublicKey":")" +
           TestDevServer::identityPublicKey() + R"(","maxRevisionFormatVersion":8)" + extra + "}";
}

TestDevServer::Answer enrol(TestDevServer& server, const std::string& token, const std::string& body) {
    return server.send("POST", "api/v1/accounts/firebase/devices", body,
                       {{"Authorization", "Bearer " + token}});
}

TEST(AccountEndpoints, EnrolsAnInstallationAsItsDevice) {
    TestDevServer server;
    const auto token = TestDevServer::identityToken("alice");
    const auto installation = newInstallation();
    const auto first =
        enrol(server, token, enrollment(installation, R"(,"displayName":"Alice","deviceName":"Desk")"))
            .as<api::EnrollmentResponseDTO>();
    EXPECT_EQ(first.deviceId, installation);
    EXPECT_EQ(first.displayName, "Alice");
    // Enrolling the same installation again updates that device, under the same account.
    const auto again = enrol(server, token, enrollment(installation, R"(,"deviceName":"Laptop")"))
                           .as<api::EnrollmentResponseDTO>();
    EXPECT_EQ(again.userId, first.userId);
    EXPECT_EQ(again.displayName, "Alice");
    const TestDevServer::Device device{.token = token, .userId = first.userId, .deviceId = installation};
    const auto list = server.sendAs(device, "GET", "api/v1/devices").as<api::DeviceListDTO>();
    ASSERT_EQ(list.devices.size(), 1u);
    EXPECT_EQ(list.devices[0].name, "Laptop");
    EXPECT_TRUE(list.devices[0].current);
}

TEST(AccountEndpoints, RefusesEnrollmentsItCannotTake) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    using Shape = testing::TokenShape;
    struct Case {
        const char* what;
        std::string token;
        std::string body;
        int status;
        std::string code;
    };
    const auto bobToken = TestDevServer::identityToken("bob");
    for (const auto& [what, token, body, status, code] : std::vector<Case>{
             {"another user's installation", bobToken, enrollment(alice.deviceId), 409,
              "INSTALLATION_CONFLICT"},
             {"an unverified password account",
              TestDevServer::identityToken("carol", Shape{.emailVerified = false}),
              enrollment(newInstallation()), 403, "EMAIL_NOT_VERIFIED"},
             {"an installation id in upper case", bobToken,
              enrollment("0F8FAD5B-D9CB-469F-A165-70867728950E"), 400, "VALIDATION_ERROR"},
             {"a key that is no key", bobToken,
              R"({"installationId":")" + newInstallation() +
                  R"(","identityPublicKey":"AAAA","maxRevisionFormatVersion":8})",
              400, "VALIDATION_ERROR"},
             {"no installation", bobToken, R"({"identityPublicKey":"AAAA"})", 400, "VALIDATION_ERROR"},
             {"a blank display name", bobToken, enrollment(newInstallation(), R"(,"displayName":"  ")"), 400,
              "VALIDATION_ERROR"},
             {"not JSON", bobToken, "{", 400, "VALIDATION_ERROR"},
         }) {
        const auto answer = enrol(server, token, body);
        EXPECT_EQ(answer.status, status) << what << ": " << answer.body;
        EXPECT_EQ(answer.code(), code) << what;
    }
    // A refusal stores nothing: bob has no account yet.
    const auto bob = TestDevServer::Device{.token = bobToken, .deviceId = alice.deviceId};
    EXPECT_EQ(server.sendAs(bob, "GET", "api/v1/me").code(), "ACCOUNT_NOT_REGISTERED");
    // An unverified account of another provider enrols at once.
    const auto google =
        TestDevServer::identityToken("dave", Shape{.emailVerified = false, .provider = "google.com"});
    EXPECT_EQ(enrol(server, google, enrollment(newInstallation())).status, 200);
}

TEST(AccountEndpoints, KeepsTheProfileAndTheDevicesSettings) {
    TestDevServer server;
    const auto alice = server.enroll("alice", "Alice");
    const auto bob = server.enroll("bob", "Bob");
    auto profile = server.sendAs(alice, "GET", "api/v1/me").as<api::ProfileDTO>();
    EXPECT_EQ(profile.userId, alice.userId);
    EXPECT_EQ(profile.device.deviceId, alice.deviceId);
    EXPECT_FALSE(profile.device.hasFcmToken);
    EXPECT_FALSE(profile.role);

    const auto renamed =
        server.sendAs(alice, "PATCH", "api/v1/me", R"({"displayName":"Ally"})").as<api::UserProfileDTO>();
    EXPECT_EQ(renamed.displayName, "Ally");
    EXPECT_EQ(server.sendAs(bob, "GET", "api/v1/users/" + alice.userId + "/profile")
                  .as<api::UserProfileDTO>()
                  .displayName,
              "Ally");
    EXPECT_EQ(server.sendAs(alice, "PATCH", "api/v1/me", R"({"displayName":""})").code(), "VALIDATION_ERROR");
    EXPECT_EQ(server.sendAs(bob, "GET", "api/v1/users/" + newInstallation() + "/profile").status, 404);

    EXPECT_EQ(server
                  .sendAs(alice, "PUT", "api/v1/devices/me/fcm-token",
                          R"({"fcmToken":"push-1","pushPlatform":"APPLE"})")
                  .status,
              204);
    EXPECT_TRUE(server.sendAs(alice, "GET", "api/v1/me").as<api::ProfileDTO>().device.hasFcmToken);
    EXPECT_EQ(server.sendAs(alice, "PUT", "api/v1/devices/me/fcm-token", R"({"fcmToken":null})").status, 204);
    EXPECT_FALSE(server.sendAs(alice, "GET", "api/v1/me").as<api::ProfileDTO>().device.hasFcmToken);
    EXPECT_EQ(server.sendAs(alice, "PUT", "api/v1/devices/me/fcm-token", R"({"fcmToken":""})").code(),
              "VALIDATION_ERROR");

    EXPECT_EQ(server.sendAs(alice, "PATCH", "api/v1/devices/me", R"({"maxRevisionFormatVersion":8})").status,
              204);
    EXPECT_EQ(server
                  .sendAs(alice, "PATCH", "api/v1/devices/me",
                          R"({"deviceName":"Phone","maxRevisionFormatVersion":8})")
                  .status,
              204);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/devices").as<api::DeviceListDTO>().devices.at(0).name,
              "Phone");

    EXPECT_EQ(server
                  .sendAs(alice, "PUT", "api/v1/devices/me/muted-conversations",
                          R"({"conversationIds":[")" + newInstallation() + R"("]})")
                  .status,
              204);
    EXPECT_EQ(
        server.sendAs(alice, "PUT", "api/v1/devices/me/muted-conversations", R"({"conversationIds":["x"]})")
            .code(),
        "VALIDATION_ERROR");
}

// Names are shown to other people: nothing in one may drive a terminal or hide the name itself.
TEST(AccountEndpoints, RefusesNamesWithControlsOrNothingToSee) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    struct Case {
        const char* what;
        std::string name; // as JSON text
        int status;
    };
    for (const auto& [what, name, status] : std::vector<Case>{
             {"terminal escapes", R"(\u001b[2J\u001b[31mAdmin)", 400},
             {"a NUL", R"(Al\u0000ice)", 400},
             {"a C1 control", R"(Al\u0085ice)", 400},
             {"zero-width spaces alone", R"(\u200b\u200b)", 400},
             {"invisible marks and white space alone", R"(\u2066 \u00ad\u3000\ufeff)", 400},
             {"an accented name", R"(Zo\u00eb)", 200},
             {"a right-to-left name", R"(\u05d0\u05dc\u05d9\u05e1)", 200},
             {"a name with a joiner in it", R"(\ud83d\udc69\u200d\ud83d\udcbb Ada)", 200},
         }) {
        const std::string body = R"({"name":")" + name + R"("})";
        const std::string profile = R"({"displayName":")" + name + R"("})";
        const std::string device = R"({"deviceName":")" + name + R"("})";
        EXPECT_EQ(server.sendAs(alice, "PATCH", "api/v1/me", profile).status, status) << what;
        EXPECT_EQ(server.sendAs(alice, "PATCH", "api/v1/devices/me", device).status,
                  status == 200 ? 204 : 400)
            << what;
        EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/conversations", body).status,
                  status == 200 ? 201 : 400)
            << what;
    }
}

// A usage day's body with these counters, and `more` members after the others.
std::string usageDay(const std::string& date, const std::string& counters, const std::string& more = "") {
    return R"({"schemaVersion":1,"day":")" + date +
           R"(","platform":"IOS","appVersion":"1.0","osVersion":"17",)" + R"("counters":)" + counters +
           R"(,"gauges":{},"histograms":{})" + more + "}";
}

TEST(AccountEndpoints, KeepsOneUsageDayPerDeviceUntilTheyAreErased) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    EXPECT_EQ(
        server.sendAs(alice, "POST", "api/v1/analytics/daily", usageDay("2026-12-01", R"({"sessions":1})"))
            .status,
        204);
    EXPECT_EQ(
        server.sendAs(alice, "POST", "api/v1/analytics/daily", usageDay("2026-12-01", R"({"sessions":2})"))
            .status,
        204);
    EXPECT_EQ(
        server.sendAs(alice, "POST", "api/v1/analytics/daily", usageDay("yesterday", R"({"sessions":2})"))
            .code(),
        "VALIDATION_ERROR");
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/analytics").status, 204);
}

TEST(AccountEndpoints, RefusesUsageDaysThatAreNoCalendarDaysOrCountBelowZero) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    for (const auto& [what, body, status] : std::vector<Case>{
             {"a leap day", usageDay("2028-02-29", R"({"notesSent":1})"), 204},
             {"no month or day", usageDay("0000-00-00", R"({"notesSent":1})"), 400},
             {"month 13", usageDay("2026-13-45", R"({"notesSent":1})"), 400},
             {"30 February", usageDay("2026-02-30", R"({"notesSent":1})"), 400},
             {"29 February of a common year", usageDay("2026-02-29", R"({"notesSent":1})"), 400},
             {"a negative counter", usageDay("2026-12-01", R"({"notesSent":-1000000000000000000})"), 400},
             {"a negative gauge",
              R"({"schemaVersion":1,"day":"2026-12-01","platform":"IOS","appVersion":"1","osVersion":"1",)"
              R"("counters":{},"gauges":{"streak":-1},"histograms":{}})",
              400},
             {"a negative bin",
              R"({"schemaVersion":1,"day":"2026-12-01","platform":"IOS","appVersion":"1","osVersion":"1",)"
              R"("counters":{},"gauges":{},"histograms":{"brush_size":[1,-2]}})",
              400},
             {"a body over the usage limit",
              usageDay("2026-12-01", "{}", R"(,"padding":")" + std::string(65 * 1024, 'x') + "\""), 413},
         }) {
        const auto answer = server.sendAs(alice, "POST", "api/v1/analytics/daily", body);
        EXPECT_EQ(answer.status, status) << what << ": " << answer.body;
    }
}

TEST(AccountEndpoints, UsageTotalsStopAtTheLargestCountAndKeepNoUnknownMember) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    ASSERT_EQ(
        server.control("PUT", "staff-role", R"({"userId":")" + alice.userId + R"(","role":"OWNER"})").status,
        204);
    const std::string largest = std::to_string(std::numeric_limits<int64_t>::max());
    for (const auto* date : {"2026-12-01", "2026-12-02"}) {
        const auto body = usageDay(date, R"({"notesSent":)" + largest + "}",
                                   R"(,"unknown":")" + std::string(1000, 'u') + "\"");
        ASSERT_EQ(server.sendAs(alice, "POST", "api/v1/analytics/daily", body).status, 204) << date;
    }
    const auto summary = server.sendAs(alice, "GET", "api/v1/admin/summary").as<api::AdminSummaryDTO>();
    ASSERT_TRUE(summary.usage);
    EXPECT_EQ(summary.usage->counters.at("notesSent"), std::numeric_limits<int64_t>::max());
    auto stored = SQLiteConnection::open(server.dataFolder() / "orvi-devserver.sqlite",
                                         SQLiteConnection::Access::readOnly);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->integer("SELECT count(*) FROM usage_days WHERE instr(body, 'unknown') > 0")
                  .value_or(std::nullopt)
                  .value_or(-1),
              0);
}

TEST(AccountEndpoints, DeletingTheAccountTakesItsDevicesAlong) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/me").status, 204);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/me").code(), "ACCOUNT_NOT_REGISTERED");
    // The installation is free again, for whoever signs in on it next.
    EXPECT_EQ(enrol(server, TestDevServer::identityToken("bob"), enrollment(alice.deviceId)).status, 200);
}

TEST(AccountEndpoints, SendsNoVerificationMailWithoutAnIdentityEmulator) {
    TestDevServer server;
    const auto answer = server.send("POST", "api/v1/accounts/firebase/verification-email", "{}",
                                    {{"Authorization", "Bearer " + TestDevServer::identityToken("carol")}});
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.code(), "EMAIL_NOT_CONFIGURED");
    EXPECT_EQ(server.send("POST", "api/v1/accounts/firebase/verification-email", "{}").status, 401);
}

} // namespace
} // namespace orvi::devserver
