#include "Orvi/Domain/EntityID.h"
#include "StoreTesting.h"

using namespace orvi;
using namespace orvi::testing;

namespace {

NoteComment comment(std::string id, CommentState state, int64_t at = 1, std::string body = "hi",
                    EntityID<NoteKind> noteId = "note") {
    return {std::move(noteId), std::move(id), "user", "device", std::move(body), at, state};
}

std::vector<std::string> idsOf(const std::vector<NoteComment>& comments) {
    std::vector<std::string> ids;
    for (const auto& each : comments) {
        ids.push_back(each.commentId);
    }
    return ids;
}

class CommentsTest : public StoreTest {
  protected:
    void compose(const NoteComment& each, bool skipRoomCheck = true) {
        ASSERT_EQ(await(store().composeComment(each, skipRoomCheck, 1)), Storage::ComposeOutcome::stored);
    }
    std::map<std::string, CommentState> states() {
        std::map<std::string, CommentState> found;
        for (const auto& each : value(store().commentThread("note"))) {
            found[each.commentId] = each.state;
        }
        return found;
    }
    std::optional<std::string> pendingIdOf(const std::string& commentId) const {
        auto db = raw();
        auto rows = *db.query("SELECT pendingId FROM NoteComment WHERE commentId = ?", commentId);
        return *rows.next() ? rows.row().text(0) : std::nullopt;
    }
};

} // namespace

TEST_F(CommentsTest, TheLiveRoomHoldsAHundredCommentsOfAtMost131072Bytes) {
    struct Case {
        const char* name;
        int heldCount;
        size_t heldBytes; // in all
        size_t newBytes;
        Storage::ComposeOutcome expected;
    };
    const Case cases[] = {
        {"99 short ones", 99, 99, 1, Storage::ComposeOutcome::stored},
        {"100 short ones", 100, 100, 1, Storage::ComposeOutcome::threadFull},
        {"exactly the byte limit", 2, 131000, 72, Storage::ComposeOutcome::stored},
        {"one byte over", 2, 131000, 73, Storage::ComposeOutcome::threadFull},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(await(store().wipe()));
        for (int index = 0; index < each.heldCount; ++index) {
            const size_t bytes =
                each.heldBytes / each.heldCount + (index == 0 ? each.heldBytes % each.heldCount : 0);
            // Captured comments are in the room as well; queued, blocked and saved ones are not.
            compose(comment("held" + std::to_string(index),
                            index % 2 ? CommentState::captured : CommentState::live, 1,
                            std::string(bytes, 'x')));
        }
        compose(comment("outside", CommentState::queued, 1, std::string(100000, 'q')));
        compose(comment("outside-blocked", CommentState::blocked, 1, std::string(100000, 'b')));
        // "é" is two bytes: the limit counts bytes, not characters.
        const std::string body = each.newBytes % 2 ? std::string(each.newBytes, 'n') : [&] {
            std::string text;
            while (text.size() < each.newBytes) {
                text += "\xc3\xa9";
            }
            return text;
        }();
        EXPECT_EQ(value(store().composeComment(comment("new", CommentState::live, 1, body), false, 1)),
                  each.expected);
        execute("DELETE FROM NoteComment WHERE commentId = 'new'");
        EXPECT_EQ(value(store().receiveLiveComment(comment("peer", CommentState::live, 1, body), 1)),
                  each.expected == Storage::ComposeOutcome::stored);
    }
}

TEST_F(CommentsTest, AQueuedCommentSkipsTheRoomCheckAndALiveOneArrivesOnce) {
    for (int index = 0; index < 100; ++index) {
        compose(comment("l" + std::to_string(index), CommentState::live));
    }
    EXPECT_EQ(value(store().composeComment(comment("q", CommentState::queued), true, 1)),
              Storage::ComposeOutcome::stored);
    ASSERT_TRUE(await(store().discardLiveComments("note")));
    EXPECT_EQ(value(store().receiveLiveComment(comment("peer", CommentState::live), 1)), true);
    EXPECT_EQ(value(store().receiveLiveComment(comment("peer", CommentState::live, 9, "changed"), 2)), false);
    EXPECT_EQ(value(store().commentThread("note")).size(), 2u);
}

TEST_F(CommentsTest, ThreadsListSavedCommentsBySequenceThenTheRest) {
    compose(comment("queued", CommentState::queued, 1));
    ASSERT_TRUE(await(store().storeSavedComments({[] {
                                                      auto saved = comment("five", CommentState::saved, 3);
                                                      saved.sequence = 5;
                                                      return saved;
                                                  }(),
                                                  [] {
                                                      auto saved = comment("three", CommentState::saved, 4);
                                                      saved.sequence = 3;
                                                      return saved;
                                                  }()},
                                                 "note", 2)));
    EXPECT_EQ(idsOf(value(store().commentThread("note"))),
              (std::vector<std::string>{"three", "five", "queued"}));
    compose(comment("b", CommentState::live, 7));
    compose(comment("a", CommentState::captured, 7));
    EXPECT_EQ(idsOf(value(store().comments("note", {CommentState::live, CommentState::captured}))),
              (std::vector<std::string>{"a", "b"}));
}

TEST_F(CommentsTest, SavingAStoredCommentKeepsItsTextAndClearsItsPendingRevision) {
    compose(comment("c", CommentState::live, 1, "mine"));
    ASSERT_TRUE(await(
        store().write([](SQLiteConnection& db) { return Storage::captureLiveComments(db, "note", "p"); })));
    EXPECT_EQ(pendingIdOf("c"), "p");
    auto saved = comment("c", CommentState::saved, 1, "as the server has it");
    saved.sequence = 8;
    ASSERT_TRUE(await(store().storeSavedComments({saved}, "note", 5)));
    auto expected = comment("c", CommentState::saved, 1, "mine");
    expected.sequence = 8;
    EXPECT_EQ(value(store().commentThread("note")), std::vector<NoteComment>{expected});
    EXPECT_EQ(pendingIdOf("c"), std::nullopt);
}

TEST_F(CommentsTest, CommentsToSendAreTheQueuedOnesAndTheCapturedOnesWithoutARevision) {
    PendingRevisionRecord pending{.pendingId = "kept", .noteId = "note", .payload = "x"};
    pending.state = PendingState::blocked;
    ASSERT_TRUE(await(store().enqueuePendingRevision(pending)));
    compose(comment("waiting", CommentState::live, 3));
    ASSERT_TRUE(await(store().write(
        [](SQLiteConnection& db) { return Storage::captureLiveComments(db, "note", "kept"); })));
    compose(comment("orphan", CommentState::live, 2));
    ASSERT_TRUE(await(store().write(
        [](SQLiteConnection& db) { return Storage::captureLiveComments(db, "note", "gone"); })));
    compose(comment("queued", CommentState::queued, 2, "x", "another"));
    compose(comment("first", CommentState::queued, 1, "x", "another"));
    compose(comment("blocked", CommentState::blocked));
    execute(
        "INSERT INTO NoteComment (noteId, commentId, authorUserId, authorDeviceId, body, clientCreatedAt, "
        "state, receivedAt) VALUES ('note', 'odd', 'u', 'd', 'b', 1, 'lost', 1)");
    EXPECT_EQ(idsOf(value(store().commentsToSend())),
              (std::vector<std::string>{"first", "queued", "orphan"}));
    EXPECT_EQ(states()["odd"], CommentState::blocked);
    EXPECT_EQ(idsOf(value(store().capturedComments("kept"))), std::vector<std::string>{"waiting"});
}

TEST_F(CommentsTest, SettlingARevisionsCapturedComments) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> accepted;
        CommentState first, second;
    };
    const Case cases[] = {
        {"one accepted", std::vector<std::string>{"c1"}, CommentState::saved, CommentState::queued},
        {"an empty list", std::vector<std::string>{}, CommentState::queued, CommentState::queued},
        {"no list", std::nullopt, CommentState::blocked, CommentState::blocked},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(await(store().wipe()));
        compose(comment("c1", CommentState::live));
        compose(comment("c2", CommentState::live));
        ASSERT_TRUE(await(store().write(
            [](SQLiteConnection& db) { return Storage::captureLiveComments(db, "note", "p"); })));
        ASSERT_TRUE(await(store().settleCapturedComments("note", "p", each.accepted)));
        EXPECT_EQ(states(), (std::map<std::string, CommentState>{{"c1", each.first}, {"c2", each.second}}));
        EXPECT_EQ(pendingIdOf("c1"), std::nullopt);
    }
}

TEST_F(CommentsTest, RequeueingAndReleasingARevisionsComments) {
    compose(comment("c1", CommentState::live));
    ASSERT_TRUE(await(
        store().write([](SQLiteConnection& db) { return Storage::captureLiveComments(db, "note", "p"); })));
    compose(comment("c2", CommentState::live));
    ASSERT_TRUE(await(
        store().write([](SQLiteConnection& db) { return Storage::captureLiveComments(db, "note", "q"); })));
    ASSERT_TRUE(await(store().requeueCapturedComments("p")));
    ASSERT_TRUE(await(store().releaseCapturedComments("q")));
    EXPECT_EQ(states(), (std::map<std::string, CommentState>{{"c1", CommentState::queued},
                                                             {"c2", CommentState::live}}));
    EXPECT_EQ(pendingIdOf("c1"), std::nullopt);
    EXPECT_EQ(pendingIdOf("c2"), std::nullopt);
}

TEST_F(CommentsTest, RecordingAPostSavesOnlyWhatWasSentAndAcceptedAndBlocksTheRest) {
    for (const auto* id : {"a", "b", "c", "d"}) {
        compose(comment(id, CommentState::queued));
    }
    auto returned = comment("a", CommentState::saved);
    returned.sequence = 11;
    ASSERT_TRUE(await(store().recordCommentPost("note", {"a", "b"}, {"a", "c"}, {returned})));
    EXPECT_EQ(states(), (std::map<std::string, CommentState>{{"a", CommentState::saved},
                                                             {"b", CommentState::blocked},
                                                             {"c", CommentState::queued},
                                                             {"d", CommentState::queued}}));
    EXPECT_EQ(value(store().commentThread("note")).front().sequence, 11);

    ASSERT_TRUE(await(store().setCommentState(CommentState::blocked, "note", {"d"})));
    ASSERT_TRUE(await(store().setCommentState(CommentState::saved, "note", {})));
    EXPECT_EQ(states()["d"], CommentState::blocked);
}

TEST_F(CommentsTest, RequeueingBlockedCommentsTakesThoseWithUnknownStatesToo) {
    compose(comment("blocked", CommentState::blocked));
    compose(comment("saved", CommentState::saved));
    compose(comment("unknown", CommentState::live));
    execute("UPDATE NoteComment SET state = 'paused' WHERE commentId = 'unknown'");
    EXPECT_EQ(value(store().requeueBlockedComments()), 2);
    EXPECT_EQ(states(), (std::map<std::string, CommentState>{{"blocked", CommentState::queued},
                                                             {"saved", CommentState::saved},
                                                             {"unknown", CommentState::queued}}));
}

TEST_F(CommentsTest, LiveCommentsAreQueuedForNotesOnTheServerOnly) {
    Note onServer{.noteId = "note", .conversationId = "c", .creatorUserId = "u", .currentSequence = 1};
    Note notYet{.noteId = "draft-note", .conversationId = "c", .creatorUserId = "u", .currentSequence = 0};
    ASSERT_TRUE(await(store().storeNotes({onServer, notYet}, "c", 1)));
    compose(comment("a", CommentState::live));
    compose(comment("b", CommentState::live));
    compose(comment("c", CommentState::live, 1, "x", "draft-note"));
    compose(comment("d", CommentState::live, 1, "x", "uncached"));
    compose(comment("e", CommentState::blocked));
    EXPECT_EQ(value(store().queueStrandedLiveComments()), 2);
    EXPECT_EQ(value(store().queueStrandedLiveComments()), 0);
    EXPECT_EQ(value(store().comments("draft-note", {CommentState::live})).size(), 1u);
    EXPECT_EQ(value(store().queueLiveComments("draft-note")), 1);
}

TEST_F(CommentsTest, PruningRemovesOnlySavedCommentsNotKeptAndForgettingRemovesEverything) {
    compose(comment("keep", CommentState::saved));
    compose(comment("drop", CommentState::saved));
    compose(comment("queued", CommentState::queued));
    ASSERT_TRUE(await(store().pruneSavedComments("note", {"keep"})));
    EXPECT_EQ(states(), (std::map<std::string, CommentState>{{"keep", CommentState::saved},
                                                             {"queued", CommentState::queued}}));
    ASSERT_TRUE(await(store().pruneSavedComments("note", {})));
    EXPECT_EQ(states(), (std::map<std::string, CommentState>{{"queued", CommentState::queued}}));

    ASSERT_TRUE(await(store().storeCommentSummaries({{"note", 3, "c", "u", "hi", 5}}, {})));
    ASSERT_TRUE(await(store().markCommentsRead("note", 9)));
    compose(comment("other", CommentState::saved, 1, "x", "other"));
    ASSERT_TRUE(await(store().write([](SQLiteConnection& db) {
        return Storage::forgetComments(db, {"note", "absent"});
    })));
    EXPECT_TRUE(await(store().commentThread("note"))->empty());
    EXPECT_TRUE(await(store().commentSummaries())->empty());
    EXPECT_TRUE(await(store().commentReadTimes())->empty());
    EXPECT_EQ(value(store().commentCounts()), (std::map<std::string, int64_t>{{"other", 1}}));
}

TEST_F(CommentsTest, SummariesReadTimesAndCounts) {
    const CommentSummary first{"n", 2, "c1", "u", "hello", 5000};
    const CommentSummary second{"n", 3, "c2", "v", "again", 5000};
    ASSERT_TRUE(await(store().storeCommentSummaries({first, {"gone", 1, "g", "u", "x", 1}}, {})));
    ASSERT_TRUE(
        await(store().storeCommentSummaries({second, {"both", 1, "b", "u", "x", 1}}, {"gone", "both"})));
    EXPECT_EQ(value(store().commentSummaries()), (std::map<std::string, CommentSummary>{{"n", second}}));

    struct Case {
        const char* note;
        int64_t at;
        int64_t expected;
    };
    for (const Case& each : {Case{"n", 1000, 5000}, Case{"n", 9000, 9000}, Case{"n", 2000, 5000},
                             Case{"plain", 3000, 3000}, Case{"plain", 1000, 1000}}) {
        ASSERT_TRUE(await(store().markCommentsRead(each.note, each.at)));
        EXPECT_EQ(value(store().commentReadTimes()).at(each.note), each.expected)
            << each.note << " " << each.at;
    }

    for (const auto state : allCommentStates) {
        compose(comment(std::string(rawValue(state)), state));
    }
    compose(comment("x", CommentState::queued, 1, "x", "second"));
    EXPECT_EQ(value(store().commentCounts()), (std::map<std::string, int64_t>{{"note", 5}, {"second", 1}}));
}
