#include "Orvi/Live/LiveRoomSockets.h"

#include "Orvi/API/APIClient.h"
#include "tests/Orvi/Live/LiveTesting.h"
#include "tests/Orvi/Live/RawRoomServer.h"
#include "tests/Support/TestDevServer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <gtest/gtest.h>

#include <mutex>

namespace orvi {
namespace {

using testing::collect;
using testing::RawRoomServer;
using testing::TestDevServer;

// Hands out "token-1", then a fresh token after each refusal, and records what was refused.
class RefreshingAuthorizer : public RequestAuthorizer {
  public:
    QCoro::Task<std::expected<RequestGrant, APIError>> authorization(std::optional<std::string> refused,
                                                                     ContinuousClock::time_point,
                                                                     CancellationToken) override {
        refusals.push_back(refused);
        if (refused) {
            ++issued;
        }
        RequestGrant grant{"token-" + std::to_string(issued), "device-me", 1};
        co_return grant;
    }
    int64_t generation() const override { return 1; }
    void deviceRejected(int64_t) override {}

    std::vector<std::optional<std::string>> refusals;
    int issued = 1;
};

int closeCode(const RoomEvent& event) {
    const auto* closed = event.as<RoomEvent::Closed>();
    return closed ? closed->code : -1;
}

// Runs what is still posted as a test's fixture goes: a room aborted as its sockets go logs its close
// from the event loop, which would otherwise land in the next test's log capture.
struct SettledOnExit {
    ~SettledOnExit() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

struct RawRoom : ::testing::Test {
    // First, so that it goes last.
    SettledOnExit settled;
    RawRoomServer server;
    std::shared_ptr<RefreshingAuthorizer> authorizer = std::make_shared<RefreshingAuthorizer>();
    APIClient api{*AppEnvironment::make(AppEnvironmentID::local, server.base(), "127.0.0.1"), authorizer};
    // The raw server answers no ping, so a room stays open here only while its first ping's check
    // is far off; the ping's own test shortens it.
    LiveRoomSockets rooms{api,
                          {.ping = std::chrono::minutes(1), .handshake = std::chrono::milliseconds(500)}};

    std::shared_ptr<testing::Collected<RoomEvent>> open() { return open(rooms); }
    std::shared_ptr<testing::Collected<RoomEvent>> open(LiveRoomSockets& sockets) {
        const int before = server.connections();
        auto events = collect(sockets.events("session-1"));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return server.connections() > before && server.upgraded(); }, 5000));
        return events;
    }
    int endedWith(const std::shared_ptr<testing::Collected<RoomEvent>>& events) {
        EXPECT_TRUE(events->end());
        return events->values.empty() ? -1 : closeCode(events->values.back());
    }
};

TEST_F(RawRoom, ARefusedUpgradeEndsWithTheCodeItsStatusStandsFor) {
    for (const auto& [status, code] : std::vector<std::pair<int, int>>{
             {401, 4401}, {403, 4410}, {404, 4410}, {410, 4410}, {500, 1006}, {426, 1006}}) {
        server.answerWith(status);
        auto events = collect(rooms.events("session-1"));
        EXPECT_EQ(endedWith(events), code) << status;
        EXPECT_EQ(events->values.size(), 1u) << status;
    }
}

TEST_F(RawRoom, TheRequestCarriesTheGrantToTheSessionsSocketPath) {
    auto events = open();
    const QByteArray request = server.request();
    EXPECT_TRUE(request.startsWith("GET /api/v1/live-sessions/session-1/socket HTTP/1.1\r\n"))
        << request.constData();
    EXPECT_TRUE(request.contains("Authorization: Bearer token-1\r\n"));
    EXPECT_TRUE(request.contains("X-Device-Id: device-me\r\n"));
}

TEST_F(RawRoom, TheServersCloseCodeIsReportedAsItCame) {
    for (const int code : {4409, 4410, 4401, 1000, 1001}) {
        auto events = open();
        server.sendClose(code);
        EXPECT_EQ(endedWith(events), code);
    }
}

TEST_F(RawRoom, AConnectionThatEndsWithoutACloseFrameIsAbnormal) {
    auto events = open();
    server.drop();
    EXPECT_EQ(endedWith(events), 1006);
}

TEST_F(RawRoom, BinaryMalformedAndUnknownFramesAreDroppedAndTheRoomStaysOpen) {
    auto events = open();
    server.sendBinary(R"({"event":"present","deviceIds":["d-1"]})");
    server.sendText("{not json");
    server.sendText(R"({"event":"joined"})");
    server.sendText(R"({"event":"shout"})");
    server.sendText(R"({"event":"present","deviceIds":["d-2"]})");
    ASSERT_TRUE(events->reach(1));
    EXPECT_EQ(events->values.front(), (RoomEvent{RoomEvent::Present{{"d-2"}}}));
    EXPECT_FALSE(events->ended);
}

TEST_F(RawRoom, AMessagePastTheLimitEndsTheRoomAsDropped) {
    auto events = open();
    server.sendText(QByteArray(R"({"event":"present","deviceIds":[")") +
                    QByteArray(LiveRoomSockets::maximumMessageBytes, 'd') + "\"]}");
    EXPECT_EQ(endedWith(events), 1006);
}

TEST_F(RawRoom, APingWithoutItsPongClosesTheSocketAsAbnormal) {
    LiveRoomSockets pinging{api, {.ping = std::chrono::milliseconds(100)}};
    auto events = open(pinging);
    EXPECT_EQ(endedWith(events), 1006);
    const auto frames = server.frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().opcode, 0x9); // the ping went out
}

TEST_F(RawRoom, AnUpgradeNeverAnsweredGivesUpAfterTheHandshakeTime) {
    server.answerWith(0); // the raw server then reads the request and never answers
    auto events = collect(rooms.events("session-1"));
    EXPECT_EQ(endedWith(events), 1006);
}

TEST_F(RawRoom, AConsumerThatLeavesClosesNormallyWithoutALogLine) {
    testing::LogLines log("app.orvi.live");
    auto events = open();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return rooms.send({"d-2", SignalType::offer, "sdp"}, "session-1");
        },
        5000));
    events->consumer->cancel();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto frames = server.frames();
            return !frames.empty() && frames.back().opcode == 0x8;
        },
        5000));
    const auto frames = server.frames();
    EXPECT_EQ(frames.back().payload, QByteArray("\x03\xe8left", 6));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !rooms.send({"d-2", SignalType::offer, "sdp"}, "session-1");
        },
        5000));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(RawRoom, AServerCloseIsLogged) {
    testing::LogLines log("app.orvi.live");
    auto events = open();
    server.sendClose(4409);
    EXPECT_EQ(endedWith(events), 4409);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Room socket closed 4409"});
}

TEST_F(RawRoom, ARefusedTokenIsPassedOnByTheNextSocketOfTheSessionOnce) {
    for (int round = 0; round < 3; ++round) {
        server.answerWith(round == 0 ? 401 : 101);
        if (round == 0) {
            EXPECT_EQ(endedWith(collect(rooms.events("session-1"))), 4401);
        } else {
            auto events = open();
            server.drop();
            EXPECT_EQ(endedWith(events), 1006);
        }
    }
    EXPECT_EQ(authorizer->refusals,
              (std::vector<std::optional<std::string>>{std::nullopt, "token-1", std::nullopt}));
}

TEST(LiveRoomSocketsWithoutServer, APreparationThatFailsEndsTheRoomAtOnce) {
    // No authorizer: the request cannot be authorised, as when nobody is signed in.
    APIClient api{*AppEnvironment::make(AppEnvironmentID::local, QUrl("http://127.0.0.1:9/"), "127.0.0.1"),
                  nullptr};
    LiveRoomSockets rooms{api};
    auto events = collect(rooms.events("session-1"));
    ASSERT_TRUE(events->end());
    EXPECT_EQ(events->values, std::vector<RoomEvent>{RoomEvent{RoomEvent::Closed{4401}}});
    EXPECT_FALSE(rooms.send({"d-2", SignalType::offer, "sdp"}, "session-1"));
    rooms.closeAll(); // nothing open: nothing happens
}

} // namespace
} // namespace orvi
