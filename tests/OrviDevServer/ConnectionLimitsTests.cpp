#include "OrviDevServer/HTTP/WebSocketChannel.h"
#include "tests/Support/RawClient.h"
#include "tests/Support/TestDevServer.h"

#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace orvi::devserver {
namespace {

using namespace std::chrono_literals;
using testing::RawClient;
using testing::TestDevServer;

constexpr int patience = RawClient::patience;

std::string request(TestDevServer& server, const std::string& path) {
    return "GET /" + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.server().port()) +
           "\r\n\r\n";
}

ConnectionLimits shortLimits() {
    return {.headTimeout = 200ms, .bodyTimeout = 200ms, .idleTimeout = 200ms};
}

TEST(ConnectionLimits, LetsGoOfSilentSlowAndIdleClients) {
    TestDevServer server(std::nullopt,
                         [](ServerSettings& settings) { settings.connections = shortLimits(); });
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server.server().port()) + "\r\n";
    // A head that would be refused is answered at once: the body's time is that of a sound one.
    const auto device = server.enroll("alice");
    const std::string identity =
        "Authorization: Bearer " + device.token + "\r\nX-Device-Id: " + device.deviceId + "\r\n";
    struct Case {
        std::string name;
        std::string sentAtOnce;
        // Sent a byte at a time afterwards, slower than the head's time allows.
        std::string trickled;
        std::string answer; // the start of what comes back before the close
    };
    for (const auto& [name, sentAtOnce, trickled, answer] : std::vector<Case>{
             {"silent", "", "", ""},
             {"trickled head", "G", "ET /api/v1/me HTTP/1.1\r\n" + host + "X-Slow: " + std::string(40, 'x'),
              "HTTP/1.1 408"},
             {"missing body",
              "POST /api/v1/analytics/daily HTTP/1.1\r\n" + host + identity + "Content-Length: 10\r\n\r\n",
              "", "HTTP/1.1 408"},
             {"idle after an answer", request(server, "api/v1/nothing"), "", "HTTP/1.1 404"},
         }) {
        RawClient client(server.server().port());
        client.write(sentAtOnce);
        size_t next = 0;
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, [&] {
            if (next < trickled.size() && !client.ended) {
                client.write(trickled.substr(next++, 1));
            }
        });
        trickle.start(50);
        EXPECT_TRUE(client.waitUntilEnded()) << name;
        EXPECT_TRUE(client.received.starts_with(answer)) << name << ": " << client.received;
        EXPECT_LE(client.answers(), 1u) << name;
        if (!trickled.empty()) {
            EXPECT_LT(next, trickled.size()) << name;
        }
    }
}

TEST(ConnectionLimits, AtTheCapClosesTheConnectionIdleTheLongestFirst) {
    TestDevServer server(std::nullopt,
                         [](ServerSettings& settings) { settings.connections.largestConnections = 3; });
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int index = 0; index < 3; ++index) {
        clients.push_back(std::make_unique<RawClient>(server.server().port()));
        clients.back()->write(request(server, "api/v1/nothing"));
        ASSERT_TRUE(clients.back()->waitForAnswers(1));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.server().apiConnections().idle == 3; }, patience));
    RawClient newest(server.server().port());
    newest.write(request(server, "api/v1/nothing"));
    ASSERT_TRUE(newest.waitForAnswers(1));
    EXPECT_TRUE(newest.received.starts_with("HTTP/1.1 404")) << newest.received;
    EXPECT_TRUE(clients[0]->waitUntilEnded());
    EXPECT_FALSE(clients[1]->ended);
    EXPECT_FALSE(clients[2]->ended);
}

TEST(ConnectionLimits, AtTheCapWithNoneIdleAnswers503) {
    TestDevServer server(std::nullopt,
                         [](ServerSettings& settings) { settings.connections.largestConnections = 2; });
    server.addFault(R"({"path":"/api/v1/held","phase":"BEFORE","action":"HOLD","count":2})");
    RawClient first(server.server().port());
    RawClient second(server.server().port());
    first.write(request(server, "api/v1/held"));
    second.write(request(server, "api/v1/held"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto counts = server.server().apiConnections();
            return counts.open == 2 && counts.idle == 0;
        },
        patience));
    RawClient refused(server.server().port());
    EXPECT_TRUE(refused.waitUntilEnded());
    EXPECT_TRUE(refused.received.starts_with("HTTP/1.1 503")) << refused.received;
    EXPECT_NE(refused.received.find("SERVER_BUSY"), std::string::npos);
    EXPECT_FALSE(first.ended);
    EXPECT_FALSE(second.ended);
}

TEST(ConnectionLimits, ReadsNothingMoreWhileARequestIsAnswered) {
    TestDevServer server;
    server.addFault(R"({"path":"/api/v1/held","phase":"BEFORE","action":"HOLD"})");
    RawClient client(server.server().port());
    // Far more than the loopback's buffers take, pipelined behind a request that is held.
    client.write(request(server, "api/v1/held") + std::string(48 * 1024 * 1024, 'x'));
    const auto chunk = static_cast<size_t>(ConnectionLimits{}.readChunk);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The socket's own buffer full, or the server holding more than it may.
            const auto counts = server.server().apiConnections();
            return counts.unreadBytes >= chunk || counts.readBytes > 2 * chunk ||
                   client.socket.bytesToWrite() == 0;
        },
        patience));
    const auto counts = server.server().apiConnections();
    EXPECT_LE(counts.readBytes + counts.unreadBytes, 2 * chunk);
    EXPECT_GT(client.socket.bytesToWrite(), 0);
}

// Registers a push token for the device and asks for its channel on `client`.
void openPushChannel(TestDevServer& server, const TestDevServer::Device& device, RawClient& client) {
    const std::string token = "dev-" + device.deviceId;
    ASSERT_EQ(server
                  .sendAs(device, "PUT", "api/v1/devices/me/fcm-token",
                          R"({"fcmToken":")" + token + R"(","pushPlatform":"APPLE"})")
                  .status,
              204);
    client.write(
        "GET /api/v1/push/channel HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.server().port()) +
        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nX-Orvi-Push-Token: " +
        token + "\r\nAuthorization: Bearer " + device.token + "\r\nX-Device-Id: " + device.deviceId +
        "\r\n\r\n");
}

TEST(ConnectionLimits, PushChannelsAreCountedApartAndLeaveRoomForRequests) {
    TestDevServer server(std::nullopt, [](ServerSettings& settings) {
        settings.connections.largestConnections = 2;
        settings.connections.largestPushChannels = 3;
        settings.connections.pushChannelsPerAccount = 2;
    });
    struct Case {
        const char* what;
        TestDevServer::Device device;
        const char* answer;
    };
    std::vector<std::unique_ptr<RawClient>> channels;
    for (const auto& [what, device, answer] : std::vector<Case>{
             {"alice's first device", server.enroll("alice"), "HTTP/1.1 101"},
             {"alice's second device", server.enroll("alice"), "HTTP/1.1 101"},
             {"alice's third device", server.enroll("alice"), "HTTP/1.1 429"},
             {"bob's device", server.enroll("bob"), "HTTP/1.1 101"},
             {"carol's device, past the server's channels", server.enroll("carol"), "HTTP/1.1 503"},
         }) {
        channels.push_back(std::make_unique<RawClient>(server.server().port()));
        openPushChannel(server, device, *channels.back());
        ASSERT_TRUE(channels.back()->waitForAnswers(1)) << what;
        EXPECT_TRUE(channels.back()->received.starts_with(answer))
            << what << ": " << channels.back()->received;
    }
    EXPECT_EQ(server.server().apiConnections().apart, 3u);
    // Requests still have every connection of the port.
    server.addFault(R"({"path":"/api/v1/held","phase":"BEFORE","action":"HOLD","count":2})");
    RawClient first(server.server().port());
    RawClient second(server.server().port());
    first.write(request(server, "api/v1/held"));
    second.write(request(server, "api/v1/held"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.server().apiConnections().idle == 0; }, patience));
    EXPECT_FALSE(first.ended);
    EXPECT_FALSE(second.ended);
    EXPECT_EQ(server.server().apiConnections().open, 2u);
}

TEST(ConnectionLimits, AWebSocketWhoseClientTakesNoFramesIsCutOff) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    RawClient client(server.server().port());
    openPushChannel(server, alice, client);
    ASSERT_TRUE(client.waitForAnswers(1));
    ASSERT_TRUE(client.received.starts_with("HTTP/1.1 101")) << client.received;
    client.pause();
    // Masked pings of the largest control payload, far more than the network's buffers take: the
    // server answers each with a pong the client never reads.
    const std::string ping = std::string("\x89\xfd\0\0\0\0", 6) + std::string(125, 'p');
    std::string pings;
    for (int index = 0; index < 128 * 1024; ++index) {
        pings += ping;
    }
    client.write(pings);
    const auto bound = static_cast<size_t>(WebSocketChannel::largestUnsent);
    size_t mostUnsent = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto counts = server.server().apiConnections();
            mostUnsent = std::max(mostUnsent, counts.unsentBytes);
            return counts.open + counts.apart == 0 || mostUnsent > 4 * bound;
        },
        patience));
    EXPECT_EQ(server.server().apiConnections().apart, 0u);
    EXPECT_LE(mostUnsent, bound);
}

} // namespace
} // namespace orvi::devserver
