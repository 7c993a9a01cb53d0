#include "Orvi/Live/LiveSignalingRepository.h"

#include "Orvi/Live/LiveSignalingFailure.h"
#include "tests/Orvi/Live/LiveTesting.h"
#include "tests/Support/ScriptedServer.h"
#include "tests/Support/TestDevServer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvi {
namespace {

using testing::collect;
using testing::run;
using testing::ScriptedServer;
using testing::TestDevServer;

const LiveSignalingError other{LiveSignalingError::Other{}};
const LiveSignalingError notFound{LiveSignalingError::NotFound{}};
const LiveSignalingError signedOut{LiveSignalingError::SignedOut{}};

TEST(LiveSignalingFailure, EveryAPIFailureMapsToOneLiveFailure) {
    const std::vector<std::pair<APIError, LiveSignalingError>> cases = {
        {APIError::offline(), {LiveSignalingError::Offline{}}},
        {APIError::malformed(), other},
        {APIError::cancelled(), other},
        {APIError::unknown(), other},
        {APIError::sessionChanged(), signedOut},
        {APIError::service(404), notFound},
        {APIError::service(404, "SESSION_GONE"), notFound},
        {APIError::service(401, "REAUTHENTICATION_REQUIRED"), signedOut},
        {APIError::service(401, "TOKEN_EXPIRED"), {LiveSignalingError::Service{401, "TOKEN_EXPIRED"}}},
        {APIError::service(401), {LiveSignalingError::Service{401, std::nullopt}}},
        {APIError::service(409, "FULL"), {LiveSignalingError::Service{409, "FULL"}}},
    };
    for (const auto& [failure, mapped] : cases) {
        EXPECT_EQ(liveSignalingError(failure), mapped);
    }
}

// The repository over a scripted server, for exact bodies and answers a real server never gives.
struct ScriptedSignaling : ::testing::Test, testing::ScriptedBackend {
    LiveRoomSockets rooms{*api};
    TaskScope calls;
    LiveSignalingRepository signaling{*api, rooms, MainThreadScope(calls)};
};

constexpr char conversation[] = "0b6f3c1e-9f1a-4c3e-8d5b-2a7e4f6c8d10";
constexpr char signaledNote[] = "5d2c9b7a-1e3f-4a6b-9c8d-7e0f1a2b3c4d";

TEST_F(ScriptedSignaling, IdentifiersThatAreNotCanonicalSendNothing) {
    EXPECT_EQ(run(signaling.createSession("0B6F3C1E-9F1A-4C3E-8D5B-2A7E4F6C8D10", std::nullopt)).error(),
              other);
    EXPECT_EQ(run(signaling.currentSession(conversation, std::string("not-a-note"))).error(), other);
    EXPECT_EQ(run(signaling.currentSession("../x", std::nullopt)).error(), other);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ScriptedSignaling, RequestsCarryTheirPathsQueriesAndBodies) {
    const QByteArray session =
        R"({"sessionId":"s-1","conversationId":"c","initiatorDeviceId":"d","createdAt":1,)"
        R"("expiresAt":2,"members":[]})";
    for (int i = 0; i < 3; ++i) {
        server.enqueue(ScriptedServer::answer(200, session, {{"Content-Type", "application/json"}}));
    }
    server.enqueue(ScriptedServer::answer(201, "{}"));
    ASSERT_TRUE(run(signaling.createSession(conversation, std::nullopt)));
    ASSERT_TRUE(run(signaling.createSession(conversation, std::string(signaledNote))));
    ASSERT_TRUE(run(signaling.currentSession(conversation, std::string(signaledNote))));
    ASSERT_TRUE(run(signaling.postSignal("s-1", "d-2", SignalType::iceCandidate, "a/b")));
    EXPECT_EQ(requestLine(0),
              QByteArray("POST /api/v1/conversations/") + conversation + "/live-sessions HTTP/1.1");
    EXPECT_EQ(body(0), "{}");
    EXPECT_EQ(body(1), QByteArray(R"({"noteId":")") + signaledNote + "\"}");
    EXPECT_EQ(requestLine(2), QByteArray("GET /api/v1/conversations/") + conversation +
                                  "/live-sessions/current?noteId=" + signaledNote + " HTTP/1.1");
    EXPECT_EQ(requestLine(3), "POST /api/v1/live-sessions/s-1/signals HTTP/1.1");
    EXPECT_EQ(body(3), R"({"messageType":"ICE_CANDIDATE","payload":"a/b","toDeviceId":"d-2"})");
}

TEST_F(ScriptedSignaling, TheCurrentSessionIsNoneOnlyWhenTheServerHasNone) {
    server.enqueue(ScriptedServer::answer(404, R"({"error":{"code":"NOT_FOUND"}})"));
    server.enqueue(ScriptedServer::answer(401, R"({"error":{"code":"REAUTHENTICATION_REQUIRED"}})"));
    const auto none = run(signaling.currentSession(conversation, std::nullopt));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    // The client retries a 401 once with a fresh grant; the second refusal is the answer.
    server.enqueue(ScriptedServer::answer(401, R"({"error":{"code":"REAUTHENTICATION_REQUIRED"}})"));
    const auto refused = run(signaling.currentSession(conversation, std::nullopt));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), signedOut);
}

TEST_F(ScriptedSignaling, SignalsOfUnknownTypesAreLeftOutAndUndecodableAnswersFailAsOther) {
    server.enqueue(ScriptedServer::answer(
        200,
        R"({"sessionId":"s-1","expiresAt":9,"signals":[)"
        R"({"messageId":"1","fromDeviceId":"d","messageType":"OFFER","payload":"a","createdAt":5,"expiresAt":9},)"
        R"({"messageId":"2","fromDeviceId":"d","messageType":"offer","payload":"b","createdAt":6,"expiresAt":9},)"
        R"({"messageId":"3","fromDeviceId":"d","messageType":"BYE","payload":"","createdAt":7,"expiresAt":9}]})"));
    server.enqueue(ScriptedServer::answer(200, R"({"iceServers":"none"})"));
    const auto page = run(signaling.signalsAfter("s-1", 4));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->size(), 2u);
    EXPECT_EQ((*page)[0].messageId, "1");
    EXPECT_EQ((*page)[1].type, SignalType::bye);
    EXPECT_EQ(requestLine(0), "GET /api/v1/live-sessions/s-1/signals?after=4 HTTP/1.1");
    EXPECT_EQ(run(signaling.iceConfiguration("s-1")).error(), other);
}

// Two devices of a friendship signalling through the development backend and its rooms.
struct BackendSignaling : ::testing::Test {
    TestDevServer server;
    TestDevServer::Device alice = server.enroll("alice");
    TestDevServer::Device bob = server.enroll("bob");
    std::string conversationId = server.befriend(alice, bob);
    std::unique_ptr<APIClient> aliceApi = server.client(alice);
    std::unique_ptr<APIClient> bobApi = server.client(bob);
    LiveRoomSockets aliceRooms{*aliceApi};
    LiveRoomSockets bobRooms{*bobApi};
    TaskScope calls;
    LiveSignalingRepository aliceSignaling{*aliceApi, aliceRooms, MainThreadScope(calls)};
    LiveSignalingRepository bobSignaling{*bobApi, bobRooms, MainThreadScope(calls)};

    LiveSession start() {
        auto session = run(aliceSignaling.createSession(conversationId, std::nullopt));
        EXPECT_TRUE(session);
        auto joined = run(bobSignaling.joinSession(session.value_or(LiveSession{}).sessionId));
        EXPECT_TRUE(joined);
        return joined.value_or(LiveSession{});
    }
};

TEST_F(BackendSignaling, SessionsAreCreatedJoinedFoundAndCarrySignals) {
    const auto before = run(aliceSignaling.currentSession(conversationId, std::nullopt));
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->has_value());
    const LiveSession session = start();
    ASSERT_EQ(session.members.size(), 2u);
    EXPECT_EQ(session.members[1].deviceId, bob.deviceId);
    EXPECT_EQ(session.conversationId, conversationId);
    const auto fetched = run(aliceSignaling.session(session.sessionId));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->members, session.members);
    const auto current = run(bobSignaling.currentSession(conversationId, std::nullopt));
    ASSERT_TRUE(current && *current);
    EXPECT_EQ((*current)->sessionId, session.sessionId);

    ASSERT_TRUE(run(aliceSignaling.postSignal(session.sessionId, bob.deviceId, SignalType::offer, "v=0")));
    const auto signals = run(bobSignaling.signalsAfter(session.sessionId, 0));
    ASSERT_TRUE(signals);
    ASSERT_EQ(signals->size(), 1u);
    EXPECT_EQ(signals->front().fromDeviceId, alice.deviceId);
    EXPECT_EQ(signals->front().payload, "v=0");
    const auto sync = run(bobSignaling.sync(session.sessionId, 0));
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->signals, *signals);
    EXPECT_EQ(sync->session.sessionId, session.sessionId);
    const auto later = run(bobSignaling.signalsAfter(session.sessionId, signals->front().createdAt));
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->empty());
    const auto ice = run(aliceSignaling.iceConfiguration(session.sessionId));
    ASSERT_TRUE(ice);
    EXPECT_GT(ice->expiresAt, 0);

    EXPECT_EQ(run(aliceSignaling.session("no-such-session")).error(), notFound);
}

TEST_F(BackendSignaling, TheRoomCarriesPresenceSignalsAndDepartures) {
    const LiveSession session = start();
    EXPECT_FALSE(aliceSignaling.sendInRoom(session.sessionId, bob.deviceId, SignalType::offer, "early"));
    auto aliceRoom = collect(aliceSignaling.roomEvents(session.sessionId));
    ASSERT_TRUE(aliceRoom->reach(1));
    EXPECT_EQ(aliceRoom->values[0], (RoomEvent{RoomEvent::Present{{alice.deviceId}}}));
    auto bobRoom = collect(bobSignaling.roomEvents(session.sessionId));
    ASSERT_TRUE(bobRoom->reach(1));
    auto both = std::vector{alice.deviceId, bob.deviceId};
    std::ranges::sort(both);
    EXPECT_EQ(bobRoom->values[0], (RoomEvent{RoomEvent::Present{both}}));
    ASSERT_TRUE(aliceRoom->reach(2));
    const auto* arrived = aliceRoom->values[1].as<RoomEvent::Arrived>();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->member.deviceId, bob.deviceId);

    EXPECT_TRUE(aliceSignaling.sendInRoom(session.sessionId, bob.deviceId, SignalType::answer, "sdp"));
    ASSERT_TRUE(bobRoom->reach(2));
    const auto* received = bobRoom->values[1].as<RoomEvent::Received>();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->signal.type, SignalType::answer);
    EXPECT_EQ(received->signal.payload, "sdp");
    EXPECT_EQ(received->signal.fromDeviceId, alice.deviceId);

    bobRoom->consumer->cancel(); // bob leaves cleanly
    ASSERT_TRUE(aliceRoom->reach(3));
    EXPECT_EQ(aliceRoom->values[2], (RoomEvent{RoomEvent::Left{bob.deviceId, true}}));
}

TEST_F(BackendSignaling, ResettingAbortsEveryOpenRoomWithoutACloseFrame) {
    const LiveSession first = start();
    const LiveSession second = start();
    auto bobFirst = collect(bobSignaling.roomEvents(first.sessionId));
    auto bobSecond = collect(bobSignaling.roomEvents(second.sessionId));
    auto aliceFirst = collect(aliceSignaling.roomEvents(first.sessionId));
    ASSERT_TRUE(bobFirst->reach(2)); // present, then alice arrived
    ASSERT_TRUE(bobSecond->reach(1));
    bobSignaling.resetConnections();
    ASSERT_TRUE(bobFirst->end());
    ASSERT_TRUE(bobSecond->end());
    EXPECT_EQ(bobFirst->values.back(), (RoomEvent{RoomEvent::Closed{1006}}));
    EXPECT_EQ(bobSecond->values.back(), (RoomEvent{RoomEvent::Closed{1006}}));
    ASSERT_TRUE(aliceFirst->reach(2));
    EXPECT_EQ(aliceFirst->values[1], (RoomEvent{RoomEvent::Left{bob.deviceId, false}}));
    EXPECT_FALSE(bobSignaling.sendInRoom(first.sessionId, alice.deviceId, SignalType::bye, ""));
}

TEST_F(BackendSignaling, ASecondSocketReplacesTheFirstAndAnEndedSessionClosesItsRoom) {
    const LiveSession session = start();
    auto first = collect(bobSignaling.roomEvents(session.sessionId));
    ASSERT_TRUE(first->reach(1));
    auto second = collect(bobSignaling.roomEvents(session.sessionId));
    ASSERT_TRUE(first->end());
    EXPECT_EQ(first->values.back(), (RoomEvent{RoomEvent::Closed{RoomEvent::closeReplaced}}));
    ASSERT_TRUE(second->reach(1));
    EXPECT_EQ(server.control("PUT", "clock", R"({"offsetMilliseconds":3600000})").status, 200);
    ASSERT_TRUE(second->end());
    EXPECT_EQ(second->values.back(), (RoomEvent{RoomEvent::Closed{RoomEvent::closeExpired}}));
    // The room of an ended session refuses the upgrade.
    auto refused = collect(bobSignaling.roomEvents(session.sessionId));
    ASSERT_TRUE(refused->end());
    EXPECT_EQ(refused->values, std::vector<RoomEvent>{RoomEvent{RoomEvent::Closed{RoomEvent::closeExpired}}});
}

} // namespace
} // namespace orvi
