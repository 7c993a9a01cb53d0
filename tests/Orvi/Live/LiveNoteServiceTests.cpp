#include "Orvi/Live/LiveNoteService.h"

#include "tests/Orvi/Live/LiveTesting.h"
#include "tests/Support/ScriptedServer.h"
#include "tests/Support/TestDevServer.h"

#include <QCoroTask>
#include <QTest>
#include <gtest/gtest.h>

namespace orvi {
namespace {

using testing::ScriptedServer;
using testing::TestDevServer;

TEST(LiveNoteService, ALiveNoteIsCreatedHeldAndReleasedOnTheBackend) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    const auto bob = server.enroll("bob");
    const auto conversation = server.befriend(alice, bob);
    auto api = server.client(alice);
    LiveNoteService service(*api);

    const auto note =
        QCoro::waitFor(service.start(EntityID<ConversationKind>(conversation), 0xFFFFFFFFu, {}));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->backgroundColor, -1);
    EXPECT_TRUE(note->live.has_value());
    EXPECT_TRUE(QCoro::waitFor(service.renew(note->noteId)));
    EXPECT_EQ(server.sendAs(bob, "GET", "api/v1/notes/" + note->noteId.rawValue).status, 200);

    service.release(note->noteId, false); // no revision, no posting: the note goes
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return server.sendAs(bob, "GET", "api/v1/notes/" + note->noteId.rawValue).status == 404; },
        10000));
    const auto renewed = QCoro::waitFor(service.renew(note->noteId));
    ASSERT_FALSE(renewed);
    EXPECT_EQ(renewed.error(), NoteFailure(DomainError::service(404, "NOT_FOUND")));
}

TEST(LiveNoteService, TheBodiesAndQueriesAreExact) {
    ScriptedServer server;
    auto api = TestDevServer::clientOf(server.url().toString().toStdString(), "127.0.0.1",
                                       {.subject = "s", .token = "t", .userId = "u", .deviceId = "d"});
    LiveNoteService service(*api);
    server.enqueue(ScriptedServer::answer(500));
    server.enqueue(ScriptedServer::answer(204));
    server.enqueue(ScriptedServer::answer(404, R"({"error":{"code":"NOT_FOUND"}})"));
    testing::LogLines log("app.orvi.notes");
    const auto failed = QCoro::waitFor(service.start("c-1", 0xFF336699u, {}));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), NoteFailure(DomainError::service(500)));
    service.release("n-1", true);
    service.release("n-2", false);
    // The failed release is only logged.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines().empty(); }, 10000));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"A live note release did not arrive"});
    ASSERT_EQ(server.requests().size(), 3);
    const QByteArray create = server.requests()[0];
    EXPECT_TRUE(create.startsWith("POST /api/v1/conversations/c-1/notes HTTP/1.1"));
    EXPECT_TRUE(create.endsWith(R"({"backgroundColor":-13408615,"live":true})")) << create.constData();
    EXPECT_TRUE(server.requests()[1].startsWith("DELETE /api/v1/notes/n-1/hold?posting=1 HTTP/1.1"));
    EXPECT_TRUE(server.requests()[2].startsWith("DELETE /api/v1/notes/n-2/hold HTTP/1.1"));
}

// Before, a caller that gave up on a start waited for the server all the same.
TEST(LiveNoteService, AStartGivenUpOnEndsAtOnceAndTheServiceReleasesTheNoteItMade) {
    ScriptedServer server;
    auto api = TestDevServer::clientOf(server.url().toString().toStdString(), "127.0.0.1",
                                       {.subject = "s", .token = "t", .userId = "u", .deviceId = "d"});
    LiveNoteService service(*api);
    const QByteArray made =
        R"({"noteId":"n-1","conversationId":"c-1","creatorUserId":"u","currentSequence":0,)"
        R"("createdAt":1,"updatedAt":1})";
    server.enqueue(ScriptedServer::Reply{
        ScriptedServer::pause(500), ScriptedServer::send(ScriptedServer::head(201, {}, made.size()) + made)});
    server.enqueue(ScriptedServer::answer(204));
    const CancellationToken givenUp;
    std::optional<NoteResult<Note>> started;
    TaskScope caller;
    caller.start([](LiveNoteService& service, CancellationToken cancellation,
                    std::optional<NoteResult<Note>>& into) -> QCoro::Task<void> {
        into = co_await service.start("c-1", 0xFF336699u, std::move(cancellation));
    }(service, givenUp, started));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 10000));
    givenUp.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }, 10000));
    EXPECT_EQ(*started, std::unexpected(NoteFailure(CancellationError{})));
    EXPECT_EQ(server.requests().size(), 1) << "given up on before the server answered";
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }, 10000));
    EXPECT_TRUE(server.requests()[1].startsWith("DELETE /api/v1/notes/n-1/hold HTTP/1.1"));
}

} // namespace
} // namespace orvi
