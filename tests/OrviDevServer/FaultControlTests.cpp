#include "Orvi/API/Bodies/AccountBodies.h"
#include "OrviDevServer/Control/ControlBodies.h"
#include "tests/Support/TestDevServer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

std::string rule(const std::string& path, const std::string& phase, const std::string& action,
                 const std::string& extra = "") {
    return R"({"method":"PATCH","path":")" + path + R"(","phase":")" + phase + R"(","action":")" + action +
           "\"" + extra + "}";
}

std::string addRule(TestDevServer& server, const std::string& body) {
    const auto answer = server.control("POST", "faults", body);
    EXPECT_EQ(answer.status, 201) << answer.body;
    return api::decode<FaultRuleDTO>(answer.body).value_or(FaultRuleDTO{}).id;
}

std::optional<std::string> deviceName(TestDevServer& server, const TestDevServer::Device& device) {
    const auto list = api::decode<api::DeviceListDTO>(server.sendAs(device, "GET", "api/v1/devices").body);
    return list ? list->devices.at(0).name : std::nullopt;
}

TEST(FaultControl, RefusesTheControlWithoutItsTokenOrUnderAForeignHost) {
    TestDevServer server;
    EXPECT_EQ(server.send("GET", "control/clock").status, 401);
    EXPECT_EQ(
        server.send("GET", "control/clock", std::nullopt, {{"X-Orvi-Control", "test-control-tokeN"}}).status,
        401);
    EXPECT_EQ(server.send("GET", "control/clock", std::nullopt, {{"X-Orvi-Control", "test"}}).status, 401);
    EXPECT_EQ(server
                  .send("GET", "control/clock", std::nullopt,
                        {{"X-Orvi-Control", "test-control-token"}, {"Host", "rebound.example"}})
                  .status,
              421);
    EXPECT_EQ(server.control("GET", "clock").status, 200);
    EXPECT_EQ(server.control("POST", "faults", R"({"path":"/x","action":"DELAY"})").code(),
              "VALIDATION_ERROR");
    EXPECT_EQ(server.control("POST", "faults", R"({"path":"/x","action":"SOMETIMES"})").code(),
              "VALIDATION_ERROR");
}

// Each fault kind, played before the request is handled (nothing stored) and after its commit
// (stored, though the client cannot tell).
TEST(FaultControl, PlaysEachFaultBeforeHandlingOrAfterCommit) {
    struct Case {
        std::string phase;
        std::string action;
        std::string extra;
        int status;
        bool cut; // the connection closed before the whole answer arrived
        bool stored;
    };
    const std::vector<Case> cases = {
        {"BEFORE", "STATUS", R"(,"status":503,"code":"MAINTENANCE")", 503, false, false},
        {"AFTER", "STATUS", R"(,"status":500)", 500, false, true},
        {"BEFORE", "DROP", "", 0, true, false},
        {"AFTER", "DROP", "", 0, true, true},
        {"BEFORE", "TRUNCATE", R"(,"keptBytes":3)", 503, true, false},
        {"AFTER", "TRUNCATE", R"(,"keptBytes":0)", 204, false, true},
        {"BEFORE", "DELAY", R"(,"delayMilliseconds":50)", 204, false, true},
        {"AFTER", "DELAY", R"(,"delayMilliseconds":50)", 204, false, true},
    };
    for (const auto& [phase, action, extra, status, cut, stored] : cases) {
        TestDevServer server;
        const auto alice = server.enroll("alice");
        // Qt sends a request again on a new connection when the first closed without an answer, so
        // a dropped request is dropped on every try.
        const auto id = addRule(server, rule("/api/v1/devices/me", phase, action, extra + R"(,"count":5)"));
        const auto answer = server.sendAs(alice, "PATCH", "api/v1/devices/me", R"({"deviceName":"Renamed"})");
        EXPECT_EQ(answer.status, status) << phase << " " << action << ": " << answer.body;
        EXPECT_EQ(answer.cut, cut) << phase << " " << action;
        if (action == "STATUS" && phase == "BEFORE") {
            EXPECT_EQ(answer.code(), "MAINTENANCE");
        }
        const auto shown = api::decode<FaultRuleDTO>(server.control("GET", "faults/" + id).body);
        ASSERT_TRUE(shown);
        ASSERT_GE(shown->hits.size(), 1u);
        EXPECT_EQ(shown->remaining, 5 - static_cast<int64_t>(shown->hits.size()));
        EXPECT_EQ(shown->hits[0].path, "/api/v1/devices/me");
        EXPECT_EQ(server.control("DELETE", "faults").status, 204);
        EXPECT_EQ(deviceName(server, alice) == "Renamed", stored) << phase << " " << action;
    }
}

TEST(FaultControl, HoldsRequestsUntilReleased) {
    for (const std::string phase : {"BEFORE", "AFTER"}) {
        TestDevServer server;
        const auto alice = server.enroll("alice");
        const auto id = addRule(server, rule("/api/**", phase, "HOLD", R"(,"count":2)"));

        QNetworkAccessManager network;
        QNetworkRequest request(
            QUrl(QString::fromStdString(server.server().apiBase() + "api/v1/devices/me")));
        request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + alice.token));
        request.setRawHeader("X-Device-Id", QByteArray::fromStdString(alice.deviceId));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = network.sendCustomRequest(request, "PATCH", R"({"deviceName":"Held"})");
        // A test waits on the rule's hits for the request to be held.
        QEventLoop loop;
        for (int attempt = 0; attempt < 200; ++attempt) {
            const auto shown = api::decode<FaultRuleDTO>(server.control("GET", "faults/" + id).body);
            if (shown && shown->held == 1) {
                break;
            }
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_FALSE(reply->isFinished());
        EXPECT_EQ(server.control("POST", "faults/" + id + "/release").status, 204);
        if (!reply->isFinished()) {
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 204) << phase;
        delete reply;
        EXPECT_EQ(server.control("POST", "faults/6f1d8a52-0d0e-4c55-9a3c-2b58e9f1b7a4/release").status, 404);
    }
}

TEST(FaultControl, MovesTheServersClockButNotTheTokens) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    constexpr int64_t day = 86'400'000;
    const auto set =
        server.control("PUT", "clock", R"({"offsetMilliseconds":)" + std::to_string(30 * day) + "}");
    EXPECT_EQ(api::decode<ClockOffsetDTO>(set.body).value_or(ClockOffsetDTO{}).offsetMilliseconds, 30 * day);
    // The token is still good an hour after it was issued, whatever the server's own clock says.
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/me").status, 200);
    const auto device = api::decode<api::DeviceListDTO>(server.sendAs(alice, "GET", "api/v1/devices").body);
    ASSERT_TRUE(device);
    // Records made now carry the moved clock.
    const auto later = server.enroll("bob");
    const auto bobDevices =
        api::decode<api::DeviceListDTO>(server.sendAs(later, "GET", "api/v1/devices").body);
    ASSERT_TRUE(bobDevices);
    EXPECT_GT(bobDevices->devices.at(0).createdAt - device->devices.at(0).createdAt, 29 * day);
}

} // namespace
} // namespace orvi::devserver
