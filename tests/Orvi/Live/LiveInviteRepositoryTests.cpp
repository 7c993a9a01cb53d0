#include "Orvi/Live/LiveInviteRepository.h"

#include "Orvi/Live/LiveNoteService.h"
#include "tests/Orvi/Live/LiveTesting.h"
#include "tests/Support/ScriptedServer.h"
#include "tests/Support/TestDevServer.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace orvi {
namespace {

using testing::run;
using testing::ScriptedServer;
using testing::TestDevServer;

const LiveSignalingError otherFailure{LiveSignalingError::Other{}};
constexpr char invite[] = "7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
constexpr char invitedConversation[] = "0b6f3c1e-9f1a-4c3e-8d5b-2a7e4f6c8d10";

// The repository over a scripted server, for exact bodies and answers a real server never gives.
struct ScriptedInvites : ::testing::Test, testing::ScriptedBackend {
    TaskScope calls;
    LiveInviteRepository invites{*api, MainThreadScope(calls)};

    void answer(int status, const QByteArray& body) {
        server.enqueue(ScriptedServer::answer(status, body, {{"Content-Type", "application/json"}}));
    }
};

TEST_F(ScriptedInvites, IdentifiersThatAreNotCanonicalSendNothing) {
    for (const std::string id : {"7A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D",
                                 "{7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}", "7a1b2c3d", "../x"}) {
        EXPECT_EQ(run(invites.bootstrap(id)).error(), otherFailure) << id;
        EXPECT_EQ(run(invites.cancelInvite(id)).error(), otherFailure) << id;
        EXPECT_EQ(run(invites.candidatesAfter(id, 0)).error(), otherFailure) << id;
        EXPECT_EQ(run(invites.postCandidates(id, "n", {"c"})).error(), otherFailure) << id;
    }
    EXPECT_EQ(run(invites.createInvite("C-1", "n", "v=0", {}, std::nullopt)).error(), otherFailure);
    // No candidates: nothing to post, whatever the id.
    EXPECT_TRUE(run(invites.postCandidates("../x", "n", {})));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ScriptedInvites, RequestsCarryTheirPathsQueriesAndBodies) {
    answer(200, R"({"inviteId":"i","roomId":"r","negotiationId":"n","expiresAt":5})");
    answer(200, R"({"inviteId":"i","status":"CANCELLED"})");
    answer(200, R"({"inviteId":"i","negotiationId":"n","fromDeviceId":"d","candidates":["c1"],)"
                R"("nextAfter":9,"status":"PENDING"})");
    answer(200, R"({"inviteId":"i","iceServers":[],"expiresAt":77})");
    answer(200, R"({"inviteId":"i","negotiationId":"n","stored":1,"limit":9})");
    const auto created = run(invites.createInvite(invitedConversation, "note-1", "v=0", {}, std::nullopt));
    ASSERT_TRUE(created);
    EXPECT_EQ(*created,
              (LiveInvite{.inviteId = "i", .roomId = "r", .negotiationId = "n", .expiresAtMillis = 5}));
    EXPECT_EQ(run(invites.cancelInvite(invite)).value(), LiveInviteStatus::cancelled);
    const auto page = run(invites.candidatesAfter(invite, 0));
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, (LiveInviteCandidates{
                         .candidates = {"c1"}, .nextAfter = 9, .status = LiveInviteStatus::pending}));
    const auto ice = run(invites.iceServers(invite));
    ASSERT_TRUE(ice);
    EXPECT_TRUE(ice->servers.empty());
    EXPECT_EQ(ice->expiresAt, 77);
    ASSERT_TRUE(run(invites.postCandidates(invite, "n", {"c1", "c2"})));

    EXPECT_EQ(requestLine(0),
              QByteArray("POST /api/v1/conversations/") + invitedConversation + "/live-invites HTTP/1.1");
    EXPECT_EQ(body(0), R"({"candidates":[],"noteId":"note-1","offer":"v=0"})");
    EXPECT_EQ(requestLine(1), QByteArray("POST /api/v1/live-invites/") + invite + "/cancel HTTP/1.1");
    EXPECT_EQ(body(1), "{}");
    EXPECT_EQ(requestLine(2),
              QByteArray("GET /api/v1/live-invites/") + invite + "/candidates?after=0 HTTP/1.1");
    EXPECT_EQ(requestLine(3), QByteArray("POST /api/v1/live-invites/") + invite + "/ice HTTP/1.1");
    EXPECT_EQ(body(3), "");
    EXPECT_EQ(body(4), R"({"candidates":["c1","c2"],"negotiationId":"n"})");
}

TEST_F(ScriptedInvites, StatusTextsOutsideTheFourReadAsExpired) {
    const std::vector<std::pair<std::string, LiveInviteStatus>> cases = {
        {"PENDING", LiveInviteStatus::pending},
        {"ACCEPTED", LiveInviteStatus::accepted},
        {"CANCELLED", LiveInviteStatus::cancelled},
        {"EXPIRED", LiveInviteStatus::expired},
        {"accepted", LiveInviteStatus::expired},
        {"DECLINED", LiveInviteStatus::expired},
        {"", LiveInviteStatus::expired},
    };
    for (const auto& [text, status] : cases) {
        EXPECT_EQ(LiveInviteRepository::status(text), status) << text;
    }
}

TEST_F(ScriptedInvites, FailuresMapToLiveSignallingErrors) {
    answer(404, R"({"error":{"code":"NOT_FOUND"}})");
    answer(410, R"({"error":{"code":"GONE"}})");
    answer(200, R"({"inviteId":"i","negotiationId":"n","status":"PENDING","candidates":null})");
    answer(200, R"({"inviteId":"i","negotiationId":"n","status":"PENDING","answer":null})");
    EXPECT_EQ(run(invites.bootstrap(invite)).error(), LiveSignalingError{LiveSignalingError::NotFound{}});
    EXPECT_EQ(run(invites.bootstrap(invite)).error(),
              (LiveSignalingError{LiveSignalingError::Service{410, "GONE"}}));
    EXPECT_EQ(run(invites.answer(invite)).error(), otherFailure);
    const auto unanswered = run(invites.answer(invite));
    ASSERT_TRUE(unanswered);
    EXPECT_FALSE(unanswered->answer);
}

// The links' detached work may hold the repository past its API client, as a cancellation does
// that a device's leaving starts: queued for the main thread when the client goes, or on its way.
TEST(InvitesOfAGoneClient, EndCancelledWhetherQueuedOrOnTheirWay) {
    for (const bool onItsWay : {false, true}) {
        testing::ScriptedBackend backend;
        backend.server.enqueue({ScriptedServer::stall()});
        TaskScope calls;
        LiveInviteRepository invites(*backend.api, MainThreadScope(calls));
        auto ended = std::make_shared<std::optional<SignalingResult<LiveInviteStatus>>>();
        const auto job =
            Job::start(testing::mainThread(), testing::resultInto(invites.cancelInvite(invite), ended));
        if (onItsWay) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !backend.server.requests().empty(); }, 10000));
        }
        backend.api.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended->has_value(); }, 10000)) << onItsWay;
        EXPECT_EQ(ended->value().error(), otherFailure) << onItsWay;
        EXPECT_EQ(backend.server.requests().size(), onItsWay ? 1 : 0);
    }
}

// An invitation from Alice's device to Bob's, through the development backend.
TEST(BackendInvites, AnInvitationIsBootstrappedAcceptedAnsweredAndCancelled) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    const auto bob = server.enroll("bob");
    const std::string conversationId = server.befriend(alice, bob);
    auto aliceApi = server.client(alice);
    auto bobApi = server.client(bob);
    LiveNoteService notes(*aliceApi);
    const auto note =
        QCoro::waitFor(notes.start(EntityID<ConversationKind>(conversationId), 0xFFFFFFFFu, {}));
    ASSERT_TRUE(note);
    TaskScope calls;
    LiveInviteRepository aliceInvites(*aliceApi, MainThreadScope(calls));
    LiveInviteRepository bobInvites(*bobApi, MainThreadScope(calls));

    const auto created =
        run(aliceInvites.createInvite(conversationId, note->noteId, "v=0 offer", {"a|0|c1"}, bob.deviceId));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->toDeviceId, bob.deviceId);
    const auto bootstrap = run(bobInvites.bootstrap(created->inviteId));
    ASSERT_TRUE(bootstrap);
    EXPECT_EQ(bootstrap->offer, "v=0 offer");
    EXPECT_EQ(bootstrap->noteId, note->noteId);
    EXPECT_EQ(bootstrap->conversationId, conversationId);
    EXPECT_EQ(bootstrap->fromDeviceId, alice.deviceId);
    EXPECT_EQ(bootstrap->candidates, std::vector<std::string>{"a|0|c1"});
    EXPECT_TRUE(run(bobInvites.iceServers(created->inviteId)));

    EXPECT_EQ(
        run(bobInvites.acceptInvite(created->inviteId, created->negotiationId, "v=0 answer", {})).value(),
        LiveInviteStatus::accepted);
    ASSERT_TRUE(run(bobInvites.postCandidates(created->inviteId, created->negotiationId, {"b|0|c2"})));
    const auto answered = run(aliceInvites.answer(created->inviteId));
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, LiveInviteStatus::accepted);
    EXPECT_EQ(answered->answer, "v=0 answer");
    const auto candidates = run(aliceInvites.candidatesAfter(created->inviteId, 0));
    ASSERT_TRUE(candidates);
    EXPECT_EQ(candidates->candidates, std::vector<std::string>{"b|0|c2"});
    EXPECT_EQ(run(aliceInvites.cancelInvite(created->inviteId)).value(), LiveInviteStatus::cancelled);
}

} // namespace
} // namespace orvi
