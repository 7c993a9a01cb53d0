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
using testing::TestDevServer;

// Generous: it only catches a server that never lets go.
constexpr int patience = 10'000; // milliseconds

// A raw loopback connection to the API's port and what came back on it.
struct RawClient {
    QTcpSocket socket;
    std::string received;
    bool ended = false;

    explicit RawClient(TestDevServer& server) {
        QObject::connect(&socket, &QTcpSocket::readyRead,
                         [this] { received += socket.readAll().toStdString(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { ended = true; });
        socket.connectToHost(QHostAddress::LocalHost, server.server().port());
        EXPECT_TRUE(socket.waitForConnected(patience));
    }
    void write(const std::string& bytes) { socket.write(bytes.data(), static_cast<qint64>(bytes.size())); }
    bool waitUntilEnded() {
        return QTest::qWaitFor([this] { return ended; }, patience);
    }
    bool waitForAnswers(size_t count) {
        return QTest::qWaitFor([&] { return answers() >= count || ended; }, patience) && answers() >= count;
    }
    size_t answers() const {
        size_t count = 0;
        for (auto at = received.find("HTTP/1.1 "); at != std::string::npos;
             at = received.find("HTTP/1.1 ", at + 1)) {
            ++count;
        }
        return count;
    }
};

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
              "POST /api/v1/analytics/daily HTTP/1.1\r\n" + host + "Content-Length: 10\r\n\r\n", "",
              "HTTP/1.1 408"},
             {"idle after an answer", request(server, "api/v1/nothing"), "", "HTTP/1.1 404"},
         }) {
        RawClient client(server);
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
        clients.push_back(std::make_unique<RawClient>(server));
        clients.back()->write(request(server, "api/v1/nothing"));
        ASSERT_TRUE(clients.back()->waitForAnswers(1));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.server().apiConnections().idle == 3; }, patience));
    RawClient newest(server);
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
    RawClient first(server);
    RawClient second(server);
    first.write(request(server, "api/v1/held"));
    second.write(request(server, "api/v1/held"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto counts = server.server().apiConnections();
            return counts.open == 2 && counts.idle == 0;
        },
        patience));
    RawClient refused(server);
    EXPECT_TRUE(refused.waitUntilEnded());
    EXPECT_TRUE(refused.received.starts_with("HTTP/1.1 503")) << refused.received;
    EXPECT_NE(refused.received.find("SERVER_BUSY"), std::string::npos);
    EXPECT_FALSE(first.ended);
    EXPECT_FALSE(second.ended);
}

TEST(ConnectionLimits, ReadsNothingMoreWhileARequestIsAnswered) {
    TestDevServer server;
    server.addFault(R"({"path":"/api/v1/held","phase":"BEFORE","action":"HOLD"})");
    RawClient client(server);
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

} // namespace
} // namespace orvi::devserver
