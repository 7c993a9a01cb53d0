#include "Orvi/API/APIClient.h"
#include "Orvi/API/Bodies/ResponseBodies.h"
#include "Orvi/Concurrency/Latch.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "tests/Orvi/API/APITesting.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvi {

namespace {

using namespace orvi::testing;

using Reply = ScriptedServer::Reply;

std::string host(const ScriptedServer& server) {
    return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
}

const std::string tail = "Connection: Keep-Alive\r\nAccept-Language: *\r\nUser-Agent: Mozilla/5.0\r\n\r\n";

RequestGrant grant(std::string token, int64_t generation = 1) {
    return {std::move(token), "device-1", generation};
}

Reply failure(int status, const QByteArray& code) {
    return ScriptedServer::answer(status, R"({"error":{"code":")" + code + R"("}})");
}

// Gives its grants only once its gate opens, unless the caller gives up first.
class GatedAuthorizer : public ScriptedAuthorizer {
  public:
    QCoro::Task<std::expected<RequestGrant, APIError>>
    authorization(std::optional<std::string> refusedToken, ContinuousClock::time_point start,
                  CancellationToken cancellation) override {
        CancellationToken waiting = cancellation;
        const bool opened = co_await gate.wait(std::move(waiting));
        if (!opened) {
            co_return std::unexpected(APIError::cancelled());
        }
        co_return co_await ScriptedAuthorizer::authorization(std::move(refusedToken), start,
                                                             std::move(cancellation));
    }

    Latch gate;
};

template <class Result> QCoro::Task<void> resultInto(QCoro::Task<Result> task, std::optional<Result>& into) {
    into.emplace(co_await std::move(task));
}

struct Pipeline : ::testing::Test {
    ScriptedServer server;
    std::shared_ptr<ScriptedAuthorizer> authorizer = std::make_shared<ScriptedAuthorizer>();
    APIClient client{environmentOf(server), authorizer};
    APILog log;
};

} // namespace

TEST_F(Pipeline, EachAccessKindSendsItsOwnHeadersAndAContentTypeExactlyWithABody) {
    server.enqueue({ScriptedServer::answer(200, "{}"), ScriptedServer::answer(200, "{}"),
                    ScriptedServer::answer(204), ScriptedServer::answer(200, "{}")});
    authorizer->grants = {grant("tok"), grant("tok")};
    EXPECT_EQ(run(client.send(Endpoint::drawingIdeas("pt BR")))->bytes, "{}");
    EXPECT_TRUE(run(client.send(*Endpoint::enrollDevice({.installationId = "i"}, "ID"))));
    EXPECT_EQ(run(client.send(Endpoint::joinLiveSession("s/1")))->bytes, "");
    EXPECT_TRUE(run(client.send(*Endpoint::createGroupInvitation("c", {}))));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(wire(requests[0]), "GET /api/v1/drawing/ideas?language=pt%20BR HTTP/1.1\r\n" + host(server) +
                                     "Accept: application/json\r\nAccept-Encoding: identity\r\n" + tail);
    EXPECT_EQ(wire(requests[1]),
              "POST /api/v1/accounts/firebase/devices HTTP/1.1\r\n" + host(server) +
                  "Accept: application/json\r\nContent-Type: application/json\r\nAuthorization: Bearer ID\r\n"
                  "Accept-Encoding: identity\r\nContent-Length: 74\r\n" +
                  tail + R"({"identityPublicKey":"","installationId":"i","maxRevisionFormatVersion":8})");
    EXPECT_EQ(wire(requests[2]), "POST /api/v1/live-sessions/s%2F1/members HTTP/1.1\r\n" + host(server) +
                                     "Accept: application/json\r\nAuthorization: Bearer tok\r\n"
                                     "X-Device-Id: device-1\r\nAccept-Encoding: identity\r\n" +
                                     tail);
    EXPECT_EQ(wire(requests[3]), "POST /api/v1/conversations/c/invitations HTTP/1.1\r\n" + host(server) +
                                     "Accept: application/json\r\nContent-Type: application/json\r\n"
                                     "Authorization: Bearer tok\r\nX-Device-Id: device-1\r\n"
                                     "Accept-Encoding: identity\r\nContent-Length: 2\r\n" +
                                     tail + "{}");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Pipeline, WithoutAnAuthoriserAProtectedRequestIsRefusedUnsentAndAPublicOneStillGoes) {
    APIClient signedOut(environmentOf(server), nullptr);
    EXPECT_EQ(run(signedOut.send(Endpoint::profile())),
              std::unexpected(APIError::service(401, "REAUTHENTICATION_REQUIRED")));
    EXPECT_EQ(run(signedOut.socketRequest(Endpoint::liveSessionSocket("s"), std::nullopt, {})).error(),
              APIError::service(401, "REAUTHENTICATION_REQUIRED"));
    EXPECT_EQ(server.connections(), 0);
    server.enqueue(ScriptedServer::answer(200, "{}"));
    EXPECT_TRUE(run(signedOut.send(Endpoint::drawingVersions("en"))));
}

TEST_F(Pipeline, AFailingAuthoriserOrAPathOfDotsSendsNothing) {
    authorizer->grants = {std::unexpected(APIError::cancelled())};
    EXPECT_EQ(run(client.send(Endpoint::profile())), std::unexpected(APIError::cancelled()));
    for (const char* segment : {"..", ".", ""}) {
        EXPECT_EQ(run(client.send(Endpoint::removeMember("c", segment))),
                  std::unexpected(APIError::malformed()));
        EXPECT_EQ(run(client.socketRequest(Endpoint::liveSessionSocket(segment), std::nullopt, {})).error(),
                  APIError::malformed());
    }
    EXPECT_EQ(authorizer->refusals.size(), 1u);
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(Pipeline, A401IsRetriedOnceWithTheRefusedTokenAndOnlyTheOutcomeIsLogged) {
    server.enqueue({failure(401, "TOKEN_EXPIRED"), ScriptedServer::answer(200, "[1]")});
    authorizer->grants = {grant("old"), grant("new")};
    EXPECT_EQ(run(client.send(Endpoint::profile()))->bytes, "[1]");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[1].contains("Authorization: Bearer new\r\n"));
    EXPECT_EQ(authorizer->refusals, (std::vector<std::optional<std::string>>{std::nullopt, "old"}));
    EXPECT_TRUE(log.lines().empty());

    server.enqueue({failure(401, "A"), ScriptedServer::answer(401)});
    authorizer->grants = {grant("a"), grant("b")};
    EXPECT_EQ(run(client.send(Endpoint::profile())), std::unexpected(APIError::service(401)));
    EXPECT_EQ(server.requests().size(), 4);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"GET me answered 401 -"});
}

TEST_F(Pipeline, AnAnswerAfterTheSessionChangedIsDiscardedWhateverItsStatus) {
    server.enqueue({ScriptedServer::answer(200, "{}"), failure(401, "X"), ScriptedServer::answer(200, "{}")});
    authorizer->grants = {grant("t", 0)};
    EXPECT_EQ(run(client.send(Endpoint::profile())), std::unexpected(APIError::sessionChanged()));
    // A retry's answer is judged against the retry's own grant.
    authorizer->grants = {grant("t", 1), grant("u", 7)};
    EXPECT_EQ(run(client.send(Endpoint::profile())), std::unexpected(APIError::sessionChanged()));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Pipeline, ARefusedDeviceOrAccountIsReportedOnceAndOtherCodesAreNot) {
    server.enqueue({failure(403, "DEVICE_NOT_REGISTERED"), failure(403, "ACCOUNT_NOT_REGISTERED"),
                    failure(403, "FORBIDDEN"), failure(404, "DEVICE_NOT_REGISTERED")});
    authorizer->currentGeneration = 4;
    authorizer->grants = {grant("t", 4), grant("t", 4), grant("t", 4), grant("t", 4)};
    EXPECT_EQ(run(client.send(Endpoint::devices())),
              std::unexpected(APIError::service(403, "DEVICE_NOT_REGISTERED")));
    EXPECT_EQ(run(client.send(Endpoint::devices())),
              std::unexpected(APIError::service(403, "ACCOUNT_NOT_REGISTERED")));
    EXPECT_EQ(run(client.send(Endpoint::devices())), std::unexpected(APIError::service(403, "FORBIDDEN")));
    EXPECT_EQ(run(client.send(Endpoint::devices())),
              std::unexpected(APIError::service(404, "DEVICE_NOT_REGISTERED")));
    EXPECT_EQ(authorizer->rejections, (std::vector<int64_t>{4, 4}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"GET devices answered 403 DEVICE_NOT_REGISTERED",
                                                     "GET devices answered 403 ACCOUNT_NOT_REGISTERED",
                                                     "GET devices answered 403 FORBIDDEN",
                                                     "GET devices answered 404 DEVICE_NOT_REGISTERED"}));
}

TEST_F(Pipeline, LogLinesNameTheMethodAndTheFirstSegmentOnly) {
    server.enqueue(
        {ScriptedServer::answer(404), failure(409, "GROUP_FULL"), ScriptedServer::answer(500, "oops")});
    authorizer->grants = {grant("t"), grant("t"), grant("t")};
    EXPECT_EQ(run(client.send(Endpoint::profile())), std::unexpected(APIError::service(404)));
    EXPECT_FALSE(run(client.send(*Endpoint::addMember("conversation-9", "user-3"))));
    EXPECT_FALSE(run(client.send(Endpoint{.method = Endpoint::Method::del})));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"GET me answered 404 -", "POST conversations answered 409 GROUP_FULL",
                                        "DELETE  answered 500 -"}));
}

TEST_F(Pipeline, TypedAnswersDecodeOrFailLoggedAsMalformed) {
    server.enqueue({ScriptedServer::answer(200, R"({"conversationId":"c","created":true})"),
                    ScriptedServer::answer(200, "null"), ScriptedServer::answer(200, "null"),
                    ScriptedServer::answer(200, ""), failure(404, "NOT_FOUND")});
    authorizer->grants = {grant("t"), grant("t"), grant("t"), grant("t"), grant("t")};
    const auto direct = run(client.send<api::DirectConversationDTO>(*Endpoint::openDirectConversation("u")));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->conversationId, "c");
    const auto none =
        run(client.send<std::optional<api::DirectConversationDTO>>(*Endpoint::openDirectConversation("u")));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    EXPECT_EQ(run(client.send<api::NoteDTO>(Endpoint::note("n-1"))), std::unexpected(APIError::malformed()));
    EXPECT_EQ(run(client.send<std::optional<api::NoteDTO>>(Endpoint::note("n-1"))).error(),
              APIError::malformed());
    EXPECT_EQ(run(client.send<api::NoteDTO>(Endpoint::note("n-1"))),
              std::unexpected(APIError::service(404, "NOT_FOUND")));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Undecodable response for GET notes",
                                                     "Undecodable response for GET notes",
                                                     "GET notes answered 404 NOT_FOUND"}));
}

TEST_F(Pipeline, TheRoomRequestTakesTheSocketSchemeAndTheGrantsHeaders) {
    authorizer->grants = {grant("t1"), grant("t2")};
    const auto local = run(client.socketRequest(Endpoint::liveSessionSocket("S 1"), std::nullopt, {}));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->request.url().toEncoded().toStdString(),
              "ws://127.0.0.1:" + std::to_string(server.port()) + "/api/v1/live-sessions/S%201/socket");
    EXPECT_EQ(local->request.rawHeader("Authorization"), "Bearer t1");
    EXPECT_EQ(local->request.rawHeader("X-Device-Id"), "device-1");
    EXPECT_EQ(local->grant, grant("t1"));

    APIClient secure(*AppEnvironment::make(AppEnvironmentID::staging, QUrl("https://api.example.test/"), "h"),
                     authorizer);
    const auto staging = run(secure.socketRequest(Endpoint::liveSessionSocket("S"), "refused", {}));
    ASSERT_TRUE(staging);
    EXPECT_EQ(staging->request.url(), QUrl("wss://api.example.test/api/v1/live-sessions/S/socket"));
    EXPECT_EQ(authorizer->refusals.back(), "refused");
}

// Requests still on their way when their client goes end cancelled before it has gone, and touch it
// no more: one waiting for its answer, and a request and a room request waiting for their grants.
TEST(APIClientLifetime, RequestsOnTheirWayWhenTheClientGoesEndCancelled) {
    ScriptedServer server;
    server.enqueue({ScriptedServer::stall()});
    const auto authorizer = std::make_shared<GatedAuthorizer>();
    authorizer->grants = {grant("t1"), grant("t2")};
    auto client = std::make_unique<APIClient>(environmentOf(server), authorizer);
    std::optional<std::expected<APIClient::Body, APIError>> answered, granted;
    std::optional<std::expected<APIClient::SocketRequest, APIError>> room;
    auto answering = resultInto(client->send(Endpoint::drawingIdeas("en")), answered);
    auto granting = resultInto(client->send(Endpoint::profile()), granted);
    auto opening =
        resultInto(client->socketRequest(Endpoint::liveSessionSocket("s"), std::nullopt, {}), room);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().empty(); }, 10000));
    client.reset();
    ASSERT_TRUE(answered && granted && room);
    authorizer->gate.open();
    QTest::qWait(10);
    EXPECT_EQ(*answered, std::unexpected(APIError::cancelled()));
    EXPECT_EQ(*granted, std::unexpected(APIError::cancelled()));
    EXPECT_EQ(room->error(), APIError::cancelled());
    EXPECT_EQ(server.requests().size(), 1);
}

// Each wait of the client ends at once, cancelled, when the scope that owns it goes: a request
// waiting for its answer, and a request and a room request waiting for their grants. Only waits
// that do not end on their owner's token see the gate open or the transfer's time limit.
TEST(APIClientLifetime, EachWaitEndsAtOnceWhenItsOwnerGoes) {
    ScriptedServer server;
    server.enqueue({ScriptedServer::stall()});
    const auto authorizer = std::make_shared<GatedAuthorizer>();
    authorizer->grants = {grant("t1"), grant("t2")};
    QTimer::singleShot(std::chrono::seconds(10), &authorizer->gate, &Latch::open);
    APIClient client(environmentOf(server), authorizer,
                     {.timeouts = {std::chrono::seconds(10), std::chrono::seconds(10)}});
    std::optional<std::expected<APIClient::Body, APIError>> answered, granted;
    std::optional<std::expected<APIClient::SocketRequest, APIError>> room;
    {
        TaskScope owner;
        owner.start(resultInto(client.send(Endpoint::drawingIdeas("en"), owner.token()), answered));
        owner.start(resultInto(client.send(Endpoint::profile(), owner.token()), granted));
        owner.start(resultInto(
            client.socketRequest(Endpoint::liveSessionSocket("s"), std::nullopt, owner.token()), room));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().empty(); }, 10000));
    }
    ASSERT_TRUE(answered && granted && room);
    EXPECT_EQ(*answered, std::unexpected(APIError::cancelled()));
    EXPECT_EQ(*granted, std::unexpected(APIError::cancelled()));
    EXPECT_EQ(room->error(), APIError::cancelled());
    EXPECT_FALSE(authorizer->gate.isOpen());
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace orvi
