#include "OrviPlatform/Push/DeviceToken.h"
#include "OrviPlatform/Push/PushChannel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace orvi {
namespace {

// A relay of the test's own on 127.0.0.1 that keeps each connection and what it was sent.
struct Relay {
    QWebSocketServer server{"relay", QWebSocketServer::NonSecureMode};
    // The server hands each connection over to the relay, which deletes them when it goes.
    std::vector<QWebSocket*> sockets;
    std::vector<QByteArray> tokens;
    QStringList received;

    Relay() {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
            while (QWebSocket* socket = server.nextPendingConnection()) {
                tokens.push_back(socket->request().rawHeader("X-Orvi-Push-Token"));
                QObject::connect(socket, &QWebSocket::textMessageReceived,
                                 [this](const QString& text) { received.push_back(text); });
                sockets.push_back(socket);
            }
        });
    }
    ~Relay() { qDeleteAll(sockets); }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;
    QNetworkRequest request() const {
        QNetworkRequest request(
            QUrl("ws://127.0.0.1:" + QString::number(server.serverPort()) + "/push/channel"));
        request.setRawHeader("X-Orvi-Push-Token", "dev-00ff");
        return request;
    }
};

TEST(PushChannel, OnlyWellFormedFramesArriveAndTheChannelStaysThroughBadOnesAndComesBack) {
    Relay relay;
    PushChannel channel(relay.request());
    std::vector<std::pair<QString, QJsonObject>> frames;
    QObject::connect(&channel, &PushChannel::received, [&](const QString& id, const QJsonObject& userInfo) {
        frames.emplace_back(id, userInfo);
    });
    channel.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return channel.isConnected() && relay.sockets.size() == 1; }, 5000));
    EXPECT_EQ(relay.tokens.front(), "dev-00ff");

    QWebSocket* socket = relay.sockets.front();
    for (const QString& bad :
         {QString("not json"), QString("[1]"), QString(R"({"id":"1"})"),
          QString(R"({"id":"","userInfo":{}})"),
          R"({"id":"2","userInfo":{"pad":")" + QString(PushChannel::largestFrame, 'x') + "\"}}"}) {
        socket->sendTextMessage(bad);
    }
    socket->sendTextMessage(R"({"id":"3","userInfo":{"eventType":"NEW_NOTE"}})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.empty(); }, 5000));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, "3");
    EXPECT_EQ(frames[0].second.value("eventType").toString(), "NEW_NOTE");
    EXPECT_TRUE(channel.isConnected());

    channel.acknowledge("3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !relay.received.isEmpty(); }, 5000));
    EXPECT_EQ(QJsonDocument::fromJson(relay.received.front().toUtf8()).object(), (QJsonObject{{"ack", "3"}}));

    // A lost connection is opened again after the first retry's second.
    socket->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return relay.sockets.size() == 2; }, 5000));
    channel.stop();
}

TEST(DeviceToken, IsThirtyTwoRandomBytesKeptForTheOwnerAloneAndReadBack) {
    QTemporaryDir folder;
    const QString file = folder.filePath("push/push-device-token");
    const auto made = DeviceToken::loadOrMake(file);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), DeviceToken::size);
    EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(DeviceToken::loadOrMake(file), made);

    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("short");
    broken.close();
    const auto replaced = DeviceToken::loadOrMake(file);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->size(), DeviceToken::size);
    EXPECT_NE(replaced, made);
}

} // namespace
} // namespace orvi
