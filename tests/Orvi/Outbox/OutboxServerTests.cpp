#include "Orvi/Outbox/Outbox.h"
#include "tests/Orvi/Notes/NotesTesting.h"

#include <iostream>

using namespace orvi;
using namespace orvi::testing;

namespace {

// The outbox over the real repository, store and backend, with faults injected at the backend.
class OutboxServerTest : public NotesTest {
  protected:
    OutboxServerTest() : outbox(*storage, *notes, *publisher, {}, comments.get()) {}

    PendingRevisionRecord queue(const Note& note, std::vector<Mark> marks) {
        auto row = await(outbox.enqueue(note.noteId, note.currentSequence, std::move(marks), {}, {}, {}));
        EXPECT_TRUE(row);
        return row.value_or(PendingRevisionRecord{});
    }
    std::vector<PendingRevisionRecord> rows() {
        return await(storage->pendingRevisions()).value_or(std::vector<PendingRevisionRecord>{});
    }
    // One drain, printed with what it left: the row's state, its reason and attempts, and how many
    // revisions the server holds.
    SendOutcome drain(const std::string& step, const Note& note) {
        const auto outcome = await(outbox.drain());
        const auto left = rows();
        constexpr const char* outcomes[] = {"drained", "retry", "nothing to do"};
        std::cout << "[outbox] " << step << ": " << outcomes[static_cast<int>(outcome)] << ", rows "
                  << left.size();
        for (const auto& row : left) {
            std::cout << " (" << rawValue(row.state) << " " << row.lastFailure.value_or("-") << " attempts "
                      << row.attempts << ")";
        }
        std::cout << ", server revisions " << serverRevisions(note.noteId) << std::endl;
        return outcome;
    }
    std::vector<std::string> serverMarkIds(const Note& note) {
        auto content = await(notes->content(note.noteId, std::nullopt));
        EXPECT_TRUE(content);
        std::vector<std::string> ids;
        for (const auto& mark : content ? content->drawing.marks : std::vector<Mark>{}) {
            ids.push_back(mark.id());
        }
        return ids;
    }

    Outbox outbox;
};

struct ServerAnswer {
    const char* name;
    const char* fault;
    PendingState state;
    const char* lastFailure;
    SendOutcome outcome;
};

// Test listings, and so the test names CTest discovers, show a case by its name, not by its bytes.
void PrintTo(const ServerAnswer& value, std::ostream* out) {
    *out << value.name;
}

class OutboxAnswerServerTest : public OutboxServerTest, public ::testing::WithParamInterface<ServerAnswer> {};

} // namespace

TEST_F(OutboxServerTest, ASendGoesOutOnceEvenWhenItsAnswerIsLostAfterTheAppendCommitted) {
    const auto note = newNote();
    queue(note, {stroke("a"), pictureSticker("p", solidPNG(20, 20))});
    // Qt sends a request again on a fresh connection when the first closed unanswered.
    server.addFault(
        R"({"method":"POST","path":"/api/v1/notes/*/revisions","phase":"AFTER","action":"DROP","count":2})");
    EXPECT_EQ(drain("answer lost after the append", note), SendOutcome::retry);
    EXPECT_EQ(rows().front().lastFailure, "OFFLINE");
    clearFaults();
    EXPECT_EQ(drain("network back", note), SendOutcome::drained);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(serverRevisions(note.noteId), 1u);
    EXPECT_EQ(serverMarkIds(note), (std::vector<std::string>{"a", "p"}));
}

TEST_F(OutboxServerTest, RowsOfOneNoteGoInOrderAndAFailedRowHoldsBackOnlyItsOwnNote) {
    const auto first = newNote();
    const auto second = newNote();
    queue(first, {stroke("a1")});
    queue(first, {stroke("a2")});
    queue(second, {stroke("b1")});
    server.addFault(R"({"method":"POST","path":"/api/v1/notes/)" + first.noteId.rawValue +
                    R"(/revisions/uploads","action":"STATUS","status":503})");
    EXPECT_EQ(drain("first note's server fails", first), SendOutcome::retry);
    EXPECT_EQ(serverRevisions(first.noteId), 0u);
    EXPECT_EQ(serverRevisions(second.noteId), 1u);
    EXPECT_EQ(drain("server back", first), SendOutcome::drained);
    // Each row lands on the revision the one before it made.
    EXPECT_EQ(serverMarkIds(first), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(serverRevisions(first.noteId), 2u);
}

TEST_P(OutboxAnswerServerTest, TheBackendsAnswerLeavesTheRowInItsState) {
    const auto& answer = GetParam();
    const auto note = newNote();
    queue(note, {stroke("a")});
    server.addFault(answer.fault);
    EXPECT_EQ(drain(answer.name, note), answer.outcome);
    const auto left = rows();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].state, answer.state);
    EXPECT_EQ(left[0].lastFailure, std::optional<std::string>(answer.lastFailure));
    EXPECT_EQ(serverRevisions(note.noteId), 0u);
    // Once the backend takes it again, a waiting row goes; a blocked one waits for the user.
    clearFaults();
    if (answer.state == PendingState::blocked && std::string(answer.lastFailure) != "COMPATIBILITY") {
        ASSERT_TRUE(await(outbox.retry(left[0].pendingId)));
    }
    EXPECT_EQ(drain(std::string(answer.name) + ", then accepted", note), SendOutcome::drained);
    EXPECT_EQ(serverRevisions(note.noteId), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OutboxAnswerServerTest,
    ::testing::Values(
        ServerAnswer{"server error",
                     R"({"method":"POST","path":"/api/v1/notes/*/revisions","action":"STATUS","status":503})",
                     PendingState::queued, "OFFLINE", SendOutcome::retry},
        ServerAnswer{
            "dropped connection",
            R"({"method":"POST","path":"/api/v1/notes/*/revisions/uploads","action":"DROP","count":2})",
            PendingState::queued, "OFFLINE", SendOutcome::retry},
        ServerAnswer{"rate limited",
                     R"({"method":"POST","path":"/api/v1/notes/*/revisions","action":"STATUS","status":429})",
                     PendingState::queued, "CONFLICT", SendOutcome::retry},
        ServerAnswer{"revision format",
                     R"({"method":"POST","path":"/api/v1/notes/*/revisions","action":"STATUS","status":409,)"
                     R"("code":"REVISION_FORMAT_UNSUPPORTED"})",
                     PendingState::blocked, "COMPATIBILITY", SendOutcome::nothingToDo},
        ServerAnswer{"snapshot moved on the read",
                     R"({"method":"GET","path":"/api/v1/notes/*","action":"STATUS","status":409,)"
                     R"("code":"SNAPSHOT_MOVED"})",
                     PendingState::queued, "CONFLICT", SendOutcome::retry},
        ServerAnswer{"refused",
                     R"({"method":"POST","path":"/api/v1/notes/*/revisions","action":"STATUS","status":403,)"
                     R"("code":"FORBIDDEN"})",
                     PendingState::blocked, "REJECTED", SendOutcome::nothingToDo},
        ServerAnswer{"expired upload every time",
                     R"({"method":"PUT","path":"/objects/**","action":"STATUS","status":403,"count":100})",
                     PendingState::blocked, "REJECTED", SendOutcome::nothingToDo},
        ServerAnswer{"not registered",
                     R"({"method":"POST","path":"/api/v1/notes/*/revisions/uploads","action":"STATUS",)"
                     R"("status":403,"code":"DEVICE_NOT_REGISTERED"})",
                     PendingState::queued, "OFFLINE", SendOutcome::nothingToDo}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::ranges::replace_if(
            name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST_F(OutboxServerTest, AnExpiredUploadIsAuthorisedAfreshWithinThePass) {
    const auto note = newNote();
    queue(note, {stroke("a")});
    server.addFault(R"({"method":"PUT","path":"/objects/**","action":"STATUS","status":403,"count":2})");
    EXPECT_EQ(drain("two expired uploads", note), SendOutcome::drained);
    EXPECT_EQ(serverRevisions(note.noteId), 1u);
}

TEST_F(OutboxServerTest, CapturedCommentsTravelWithTheDrawingOrAfterItAndADiscardGivesThemBack) {
    const auto note = newNote();
    storeComment(note.noteId, "with-drawing", CommentState::live);
    queue(note, {stroke("a")});
    EXPECT_EQ(commentStates(note.noteId).at("with-drawing"), CommentState::captured);
    EXPECT_EQ(drain("comments with the drawing", note), SendOutcome::drained);
    EXPECT_EQ(commentStates(note.noteId).at("with-drawing"), CommentState::saved);
    const auto revisions = await(notes->fetchRevisions(note.noteId)).value();
    EXPECT_EQ(revisions.back().acceptedCommentIds, (std::vector<std::string>{"with-drawing"}));

    // Refused with the comments: the drawing goes again alone, the comments after it in the same pass.
    storeComment(note.noteId, "refused-with-drawing", CommentState::live);
    queue(note, {stroke("b")});
    server.addFault(R"({"method":"POST","path":"/api/v1/notes/*/revisions","action":"STATUS","status":422})");
    EXPECT_EQ(drain("discussion refused", note), SendOutcome::drained);
    EXPECT_EQ(serverRevisions(note.noteId), 2u);
    EXPECT_EQ(commentStates(note.noteId).at("refused-with-drawing"), CommentState::saved);
    EXPECT_FALSE(await(notes->fetchRevisions(note.noteId)).value().back().acceptedCommentIds);

    // A row the server refuses for good, discarded: its comments are the note's open discussion again.
    storeComment(note.noteId, "given-back", CommentState::live);
    const auto row = queue(note, {stroke("c")});
    server.addFault(
        R"({"method":"GET","path":"/api/v1/notes/*","action":"STATUS","status":403,"code":"FORBIDDEN"})");
    EXPECT_EQ(drain("refused for good", note), SendOutcome::nothingToDo);
    auto changes = comments->changes();
    ASSERT_TRUE(await(outbox.discard(row.pendingId)));
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(commentStates(note.noteId).at("given-back"), CommentState::live);
    EXPECT_TRUE(await(changes.next()));
}
