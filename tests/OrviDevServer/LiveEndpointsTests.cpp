#include "Orvi/API/Bodies/IceServerBodies.h"
#include "Orvi/API/Bodies/LiveSessionBodies.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "tests/Support/TestDevServer.h"
#include "tests/Support/TestRoomSocket.h"

#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;
using testing::TestRoomSocket;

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
        return server.sendAs(from, "POST", path + "/signals", signalText(to, payload));
    }

    static std::string signalText(const TestDevServer::Device& to, const std::string& payload) {
        return R"({"toDeviceId":")" + to.deviceId + R"(","messageType":"OFFER","payload":")" + payload +
               R"("})";
    }

    void join(const TestDevServer::Device& device) {
        ASSERT_EQ(server.sendAs(device, "POST", path + "/members").status, 200);
    }

    std::unique_ptr<TestRoomSocket> enter(const TestDevServer::Device& device) {
        return server.enterRoom(device, session.sessionId);
    }

    // The status of an upgrade asked for with these header fields, read off the raw answer.
    std::string upgradeStatus(const std::string& sessionPath, const std::string& fields) {
        const auto answer = server.exchangeRaw(
            "GET /" + sessionPath +
            "/socket HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.server().port()) +
            "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" +
            fields + "\r\n");
        return answer.substr(0, answer.find("\r\n"));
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

TEST_F(Live, ANotesOpenSessionIsJoinedByWhoeverAsksForOneAndAnotherNoteGetsItsOwn) {
    const auto note = [&] {
        return server.sendAs(alice, "POST", "api/v1/conversations/" + conversationId + "/notes", "{}")
            .as<api::NoteDTO>(201)
            .noteId;
    };
    const std::string first = note();
    const std::string sessions = "api/v1/conversations/" + conversationId + "/live-sessions";
    const std::string forFirst = R"({"noteId":")" + first + R"("})";
    const auto opened = server.sendAs(alice, "POST", sessions, forFirst).as<api::LiveSessionDTO>(201);
    const auto joined = server.sendAs(bob, "POST", sessions, forFirst).as<api::LiveSessionDTO>(200);
    EXPECT_EQ(joined.sessionId, opened.sessionId);
    EXPECT_EQ(joined.roomId, opened.roomId);
    ASSERT_EQ(joined.members.size(), 2U);
    // Asking again adds no member twice.
    EXPECT_EQ(server.sendAs(bob, "POST", sessions, forFirst).as<api::LiveSessionDTO>(200).members.size(), 2U);

    const auto other = server.sendAs(bob, "POST", sessions, R"({"noteId":")" + note() + R"("})")
                           .as<api::LiveSessionDTO>(201);
    EXPECT_NE(other.sessionId, opened.sessionId);
    // Without a note every ask opens a session of its own.
    EXPECT_NE(server.sendAs(alice, "POST", sessions, "{}").as<api::LiveSessionDTO>(201).sessionId,
              session.sessionId);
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

// A device that sends more than a device keeps loses its own oldest signals, never another's.
TEST_F(Live, EachDeviceKeepsItsNewestSignals) {
    join(bob);
    ASSERT_EQ(signal(bob, alice, "from bob").status, 201);
    auto bobRoom = enter(bob);
    auto aliceRoom = enter(alice);
    // Bob hears each signal once it is stored and its sender's oldest are gone.
    size_t sent = 2;
    const auto send = [&](const std::string& payload) {
        aliceRoom->send(signalText(bob, payload));
        ++sent;
    };
    const auto toBob = [&] {
        return server.sendAs(bob, "GET", path + "/signals?after=0").as<api::SignalPageDTO>().signals;
    };
    // 17 of these fit in a device's MiB.
    const std::string large(60 * 1024, 'x');
    for (int index = 0; index < 20; ++index) {
        send(std::to_string(index) + large);
    }
    ASSERT_TRUE(bobRoom->frame(sent).signal);
    auto kept = toBob();
    ASSERT_EQ(kept.size(), 17u);
    EXPECT_TRUE(kept.front().payload.starts_with("3x"));
    EXPECT_TRUE(kept.back().payload.starts_with("19x"));
    for (int index = 0; index <= 256; ++index) {
        send(std::to_string(index));
    }
    ASSERT_TRUE(bobRoom->frame(sent).signal);
    kept = toBob();
    ASSERT_EQ(kept.size(), 256u);
    EXPECT_EQ(kept.front().payload, "1");
    EXPECT_EQ(kept.back().payload, "256");
    const auto toAlice = server.sendAs(alice, "GET", path + "/signals?after=0").as<api::SignalPageDTO>();
    ASSERT_EQ(toAlice.signals.size(), 1u);
    EXPECT_EQ(toAlice.signals[0].payload, "from bob");
}

TEST_F(Live, ASessionRefusesSignalsPastWhatItKeepsAndDeletesThemWhenItEnds) {
    join(bob);
    auto committed = SQLiteConnection::open(server.dataFolder() / "orvi-devserver.sqlite",
                                            SQLiteConnection::Access::readOnly);
    ASSERT_TRUE(committed);
    const auto stored = [&] {
        return committed->integer("SELECT count(*) FROM live_signals").value_or(0).value_or(-1);
    };
    // Eight devices' full MiB each are what a session keeps in all, sent through the room.
    std::vector<std::unique_ptr<TestRoomSocket>> senders;
    senders.push_back(enter(alice));
    while (senders.size() < 8) {
        const auto device = server.enroll("alice");
        join(device);
        senders.push_back(enter(device));
    }
    const auto largest = signalText(bob, std::string(64 * 1024, 'x'));
    for (const auto& room : senders) {
        for (int index = 0; index < 16; ++index) {
            room->send(largest);
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored() == 128; }, 10000)) << stored();
    EXPECT_EQ(signal(bob, alice, "one more").code(), "ROOM_FULL");
    auto room = enter(bob);
    room->send(signalText(alice, "one more"));
    EXPECT_EQ(room->frame(2).code, "ROOM_FULL");
    EXPECT_EQ(stored(), 128);

    EXPECT_EQ(server.control("PUT", "clock", R"({"offsetMilliseconds":3600000})").status, 200);
    EXPECT_EQ(stored(), 0);
}

TEST_F(Live, TheRoomTellsWhoIsThereAndRelaysSignalsBothWays) {
    join(bob);
    auto aliceRoom = enter(alice);
    const auto present = aliceRoom->frame(1);
    EXPECT_EQ(present.event, "present");
    EXPECT_EQ(present.deviceIds, std::vector<std::string>{alice.deviceId});

    auto bobRoom = enter(bob);
    EXPECT_EQ(bobRoom->frame(1).deviceIds->size(), 2u);
    const auto joined = aliceRoom->frame(2);
    EXPECT_EQ(joined.event, "joined");
    ASSERT_TRUE(joined.member);
    EXPECT_EQ(joined.member->deviceId, bob.deviceId);
    EXPECT_EQ(joined.member->userId, bob.userId);
    EXPECT_FALSE(joined.member->identityPublicKey.empty());

    // Sent through the room, stored as a posted signal is.
    aliceRoom->send(signalText(bob, "through the room"));
    const auto relayed = bobRoom->frame(2);
    EXPECT_EQ(relayed.event, "signal");
    ASSERT_TRUE(relayed.signal);
    EXPECT_EQ(relayed.signal->payload, "through the room");
    EXPECT_EQ(relayed.signal->fromDeviceId, alice.deviceId);
    const auto page = server.sendAs(bob, "GET", path + "/signals?after=0").as<api::SignalPageDTO>();
    ASSERT_EQ(page.signals.size(), 1u);
    EXPECT_EQ(page.signals[0], *relayed.signal);

    // Posted, and heard in the room.
    const auto posted =
        server.sendAs(bob, "POST", path + "/signals", signalText(alice, "posted")).as<api::SignalDTO>(201);
    const auto heard = aliceRoom->frame(3);
    ASSERT_TRUE(heard.signal);
    EXPECT_EQ(*heard.signal, posted);

    // Refused back to the sender alone.
    const auto stranger = server.enroll("stranger");
    aliceRoom->send(signalText(stranger, "nobody"));
    const auto refused = aliceRoom->frame(4);
    EXPECT_EQ(refused.event, "refused");
    EXPECT_EQ(refused.code, "NOT_FOUND");
    EXPECT_EQ(refused.toDeviceId, stranger.deviceId);
    aliceRoom->send("not a signal");
    EXPECT_EQ(aliceRoom->frame(5).code, "VALIDATION_ERROR");
    aliceRoom->socket().sendBinaryMessage("binary frames are not read");

    bobRoom->socket().close(QWebSocketProtocol::CloseCodeNormal, "left");
    const auto left = aliceRoom->frame(6);
    EXPECT_EQ(left.event, "left");
    EXPECT_EQ(left.deviceId, bob.deviceId);
    EXPECT_EQ(left.clean, true);
    EXPECT_EQ(bobRoom->heard(), 2u);

    auto lostRoom = enter(bob);
    EXPECT_EQ(aliceRoom->frame(7).event, "joined");
    lostRoom->socket().abort();
    const auto lost = aliceRoom->frame(8);
    EXPECT_EQ(lost.event, "left");
    EXPECT_EQ(lost.clean, false);
}

TEST_F(Live, ASecondRoomSocketReplacesTheFirstAndTheSessionsEndClosesAll) {
    join(bob);
    auto aliceRoom = enter(alice);
    auto bobRoom = enter(bob);
    auto bobAgain = enter(bob);
    EXPECT_EQ(bobRoom->closed(), LiveRooms::replacedCode);
    EXPECT_EQ(bobAgain->frame(1).event, "present");
    // Alice heard bob join once; his new socket is the one that hears her.
    aliceRoom->send(signalText(bob, "to the new socket"));
    EXPECT_EQ(bobAgain->frame(2).signal.value_or(api::SignalDTO{}).payload, "to the new socket");
    EXPECT_EQ(aliceRoom->heard(), 2u);

    EXPECT_EQ(server.control("PUT", "clock", R"({"offsetMilliseconds":3600000})").status, 200);
    EXPECT_EQ(aliceRoom->closed(), LiveRooms::endedCode);
    EXPECT_EQ(bobAgain->closed(), LiveRooms::endedCode);
}

TEST_F(Live, TheRoomRefusesUpgradesWithTheirStatus) {
    const auto stranger = server.enroll("stranger");
    const auto carol = server.enroll("carol");
    const auto withCarol = server.befriend(alice, carol);
    const auto device = [](const TestDevServer::Device& who) {
        return "Authorization: Bearer " + who.token + "\r\nX-Device-Id: " + who.deviceId + "\r\n";
    };
    EXPECT_EQ(upgradeStatus(path, ""), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(upgradeStatus(path, "Authorization: Bearer " + alice.token + "\r\nX-Device-Id: other\r\n"),
              "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(upgradeStatus(path, device(stranger)), "HTTP/1.1 404 Not Found");
    // A member of the conversation whose device has not joined.
    const auto carolSession =
        server.sendAs(alice, "POST", "api/v1/conversations/" + withCarol + "/live-sessions", "{}")
            .as<api::LiveSessionDTO>(201);
    EXPECT_EQ(upgradeStatus("api/v1/live-sessions/" + carolSession.sessionId, device(carol)),
              "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(server.sendAs(alice, "GET", path + "/socket").code(), "VALIDATION_ERROR");
    EXPECT_EQ(server.control("PUT", "clock", R"({"offsetMilliseconds":3600000})").status, 200);
    EXPECT_EQ(upgradeStatus(path, device(alice)), "HTTP/1.1 410 Gone");
}

// A frame as a client would put it on the wire, masked unless asked otherwise.
std::string wireFrame(unsigned char first, const std::string& payload, bool masked = true,
                      std::optional<uint64_t> declaredLength = std::nullopt) {
    std::string frame(1, static_cast<char>(first));
    const uint64_t length = declaredLength.value_or(payload.size());
    const char mask = masked ? char(0x80) : char(0);
    if (length < 126) {
        frame += static_cast<char>(mask | static_cast<char>(length));
    } else {
        frame += static_cast<char>(mask | 127);
        for (int shift = 56; shift >= 0; shift -= 8) {
            frame += static_cast<char>((length >> shift) & 0xFF);
        }
    }
    const std::string key = "\x12\x34\x56\x78";
    if (masked) {
        frame += key;
    }
    for (size_t index = 0; index < payload.size(); ++index) {
        frame += masked ? static_cast<char>(payload[index] ^ key[index % 4]) : payload[index];
    }
    return frame;
}

TEST_F(Live, TheRoomClosesOnFramesNoClientMaySend) {
    join(bob);
    const std::string signalFrame = signalText(bob, "smuggled");
    struct Case {
        const char* what;
        std::string frame;
        int closeCode;
    };
    for (const auto& [what, frame, closeCode] : std::vector<Case>{
             {"an unmasked frame", wireFrame(0x81, signalFrame, false), 1002},
             {"reserved bits", wireFrame(0xC1, signalFrame), 1002},
             {"a continuation first", wireFrame(0x80, signalFrame), 1002},
             {"a reserved opcode", wireFrame(0x83, signalFrame), 1002},
             {"text that is not UTF-8", wireFrame(0x81, "\xff\xfe"), 1007},
             {"a message over the limit", wireFrame(0x81, "", true, 1ULL << 20), 1009},
         }) {
        SCOPED_TRACE(what);
        QTcpSocket socket;
        std::string received;
        bool ended = false;
        QObject::connect(&socket, &QTcpSocket::readyRead,
                         [&] { received += socket.readAll().toStdString(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [&] { ended = true; });
        socket.connectToHost(QHostAddress::LocalHost, server.server().port());
        ASSERT_TRUE(socket.waitForConnected(10'000));
        const std::string handshake =
            "GET /" + path + "/socket HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.server().port()) +
            "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nAuthorization: Bearer " +
            alice.token + "\r\nX-Device-Id: " + alice.deviceId + "\r\n\r\n";
        socket.write(handshake.data(), static_cast<qint64>(handshake.size()));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return received.find("\r\n\r\n") != std::string::npos || ended; }, 10'000));
        ASSERT_TRUE(received.starts_with("HTTP/1.1 101")) << received;
        // The standard's own example key and its accept value.
        EXPECT_NE(received.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo="), std::string::npos);
        const auto headEnd = received.find("\r\n\r\n") + 4;
        socket.write(frame.data(), static_cast<qint64>(frame.size()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10'000));
        // The server's frames, unmasked: "present", then its close with the standard's code.
        std::optional<int> closedWith;
        for (size_t at = headEnd; at + 2 <= received.size();) {
            const auto byte = [&](size_t index) { return static_cast<unsigned char>(received[index]); };
            size_t length = byte(at + 1) & 0x7F;
            size_t start = at + 2;
            if (length == 126) {
                length = (size_t(byte(at + 2)) << 8) | byte(at + 3);
                start += 2;
            }
            if ((byte(at) & 0x0F) == 0x8 && length >= 2 && start + 2 <= received.size()) {
                closedWith = (byte(start) << 8) | byte(start + 1);
            }
            at = start + length;
        }
        EXPECT_EQ(closedWith, closeCode);
    }
    EXPECT_TRUE(
        server.sendAs(bob, "GET", path + "/signals?after=0").as<api::SignalPageDTO>().signals.empty());
}

// With a TURN server, each device gets credentials of the server's shared-secret scheme.
TEST(LiveIce, GivesTimeLimitedCredentialsUnderTheTURNServersSecret) {
    TestDevServer server(std::nullopt, [](ServerSettings& settings) {
        settings.turnURL = "turn:127.0.0.1:3478";
        settings.turnSecret = "shared secret";
    });
    const auto alice = server.enroll("alice");
    const auto bob = server.enroll("bob");
    const auto conversationId = server.befriend(alice, bob);
    const auto session =
        server.sendAs(alice, "POST", "api/v1/conversations/" + conversationId + "/live-sessions", "{}")
            .as<api::LiveSessionDTO>(201);
    const auto ice = server.sendAs(alice, "POST", "api/v1/live-sessions/" + session.sessionId + "/ice")
                         .as<api::IceConfigurationDTO>();
    ASSERT_EQ(ice.iceServers.size(), 1u);
    const auto& turn = ice.iceServers[0];
    EXPECT_EQ(turn.urls, std::vector<std::string>{"turn:127.0.0.1:3478"});
    const auto username = turn.username.value_or("");
    const auto colon = username.find(':');
    ASSERT_NE(colon, std::string::npos) << username;
    EXPECT_EQ(username.substr(colon + 1), alice.deviceId);
    // Good for an hour, though the session ends sooner.
    const int64_t expiry = std::stoll(username.substr(0, colon));
    EXPECT_NEAR(static_cast<double>(expiry), static_cast<double>(ServerClock::realNow() / 1000 + 3600), 5);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    const std::string secret = "shared secret";
    HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(username.data()), username.size(), mac, &length);
    EXPECT_EQ(turn.credential, QByteArray(reinterpret_cast<const char*>(mac), static_cast<qsizetype>(length))
                                   .toBase64()
                                   .toStdString());
}

} // namespace
} // namespace orvi::devserver
