#include "StoreTesting.h"

#include "OrviCore/Drawing/DraftEnvelope.h"
#include "tests/OrviCore/Drawing/DraftFixtures.h"

using namespace orvi;
using namespace orvi::testing;

namespace {

PendingRevisionRecord pending(std::string id, int64_t createdAt, PendingState state = PendingState::queued) {
    return {.pendingId = std::move(id),
            .noteId = "note",
            .baseSequence = 3,
            .payload = std::string("\x01\x00\x02", 3),
            .state = state,
            .attempts = 1,
            .lastFailure = "offline",
            .liveSessionId = "session",
            .roomId = "room",
            .createdAt = createdAt,
            .updatedAt = createdAt + 1};
}

std::vector<std::string> idsOf(const std::vector<PendingRevisionRecord>& records) {
    std::vector<std::string> ids;
    for (const auto& each : records) {
        ids.push_back(each.pendingId);
    }
    return ids;
}

NoteComment liveComment(std::string id) {
    return {"note", std::move(id), "user", "device", "hi", 5, CommentState::live};
}

} // namespace

TEST_F(StoreTest, DraftsAreKeptOnePerKey) {
    EXPECT_EQ(value(store().draft("absent")), std::optional<DraftRecord>());
    EXPECT_TRUE(await(store().removeDraft("absent")));
    ASSERT_TRUE(await(store().saveDraft({"key", "first", 1})));
    ASSERT_TRUE(await(store().saveDraft({"key", "", 2})));
    EXPECT_EQ(value(store().draft("key")), std::optional<DraftRecord>(DraftRecord{"key", "", 2}));
    EXPECT_EQ(count("DrawingDraft"), 1);
    ASSERT_TRUE(await(store().removeDraft("key")));
    EXPECT_EQ(count("DrawingDraft"), 0);
}

TEST_F(StoreTest, PendingRevisionsComeInQueueOrderAndAWriteReplacesEveryField) {
    for (const auto& record : {pending("b", 10, PendingState::sending), pending("a", 10), pending("c", 5)}) {
        ASSERT_TRUE(await(store().enqueuePendingRevision(record)));
    }
    auto replaced = pending("c", 5, PendingState::blocked);
    replaced.lastFailure.reset();
    replaced.attempts = 4;
    ASSERT_TRUE(await(store().enqueuePendingRevision(replaced)));

    const auto all = value(store().pendingRevisions());
    EXPECT_EQ(idsOf(all), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(all[0], replaced);
    EXPECT_EQ(all[1], pending("a", 10));
    EXPECT_EQ(idsOf(value(store().pendingRevisions(PendingState::sending))), std::vector<std::string>{"b"});
    EXPECT_EQ(value(store().pendingRevision("a")), std::optional(pending("a", 10)));
    EXPECT_EQ(value(store().pendingRevision("zz")), std::optional<PendingRevisionRecord>());

    ASSERT_TRUE(await(store().removePendingRevision("a")));
    EXPECT_EQ(idsOf(value(store().pendingRevisions())), (std::vector<std::string>{"c", "b"}));
}

TEST_F(StoreTest, AnUnknownStateTextReadsAsBlockedAndIsFoundWithTheBlockedOnes) {
    ASSERT_TRUE(await(store().enqueuePendingRevision(pending("odd", 1))));
    ASSERT_TRUE(await(store().enqueuePendingRevision(pending("blocked", 2, PendingState::blocked))));
    execute("UPDATE PendingRevision SET state = 'PAUSED' WHERE pendingId = 'odd'");
    const auto blocked = value(store().pendingRevisions(PendingState::blocked));
    EXPECT_EQ(idsOf(blocked), (std::vector<std::string>{"odd", "blocked"}));
    EXPECT_EQ(blocked[0].state, PendingState::blocked);
    EXPECT_TRUE(await(store().pendingRevisions(PendingState::queued))->empty());
}

TEST_F(StoreTest, TheWaitingNotesAreThoseWithAQueuedOrSendingEntryEachNamedOnce) {
    EXPECT_EQ(value(store().waitingNoteIds()), std::set<std::string>());
    const struct {
        const char* pendingId;
        const char* noteId;
        PendingState state;
    } rows[] = {{"q1", "twice", PendingState::queued},   {"q2", "twice", PendingState::sending},
                {"s", "sending", PendingState::sending}, {"b", "blocked", PendingState::blocked},
                {"o", "odd", PendingState::queued},      {"m", "mixed", PendingState::blocked},
                {"m2", "mixed", PendingState::queued}};
    for (const auto& row : rows) {
        auto record = pending(row.pendingId, 1, row.state);
        record.noteId = row.noteId;
        ASSERT_TRUE(await(store().enqueuePendingRevision(record)));
    }
    execute("UPDATE PendingRevision SET state = 'PAUSED' WHERE pendingId = 'o'");
    EXPECT_EQ(value(store().waitingNoteIds()), (std::set<std::string>{"mixed", "sending", "twice"}));
}

TEST_F(StoreTest, QueueingFromADraftTakesTheSentMarksOutAndCapturesTheLiveComments) {
    const DrawingDraft draft = fixtures::draftWithLog();
    ASSERT_FALSE(draft.undoLog().empty());
    ASSERT_TRUE(await(store().saveDraft({"draft", *DraftEnvelope::encode(draft), 1})));
    ASSERT_TRUE(await(store().composeComment(liveComment("c1"), false, 1)));

    const std::string sent = draft.pending().front().id();
    ASSERT_TRUE(await(store().enqueuePendingRevision(pending("p", 50), "draft", {sent, "not-a-mark"})));

    const auto saved = *value(store().draft("draft"));
    EXPECT_EQ(saved.updatedAt, 51);
    const auto trimmed = *DraftEnvelope::decode(saved.payload);
    EXPECT_EQ(trimmed.committed, draft.committed);
    EXPECT_EQ(trimmed.pending(), std::vector<Mark>(draft.pending().begin() + 1, draft.pending().end()));
    EXPECT_TRUE(trimmed.undoLog().empty());
    EXPECT_EQ(trimmed.dismissed(), draft.dismissed());
    EXPECT_EQ(trimmed.liveSessionID, draft.liveSessionID);
    const auto captured = value(store().capturedComments("p"));
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].state, CommentState::captured);

    // Without a saved draft the revision is still queued.
    ASSERT_TRUE(await(store().enqueuePendingRevision(pending("q", 60), "no-draft", {})));
    EXPECT_TRUE(await(store().pendingRevision("q"))->has_value());
}

TEST_F(StoreTest, QueueingFromADraftThatDoesNotDecodeChangesNothing) {
    ASSERT_TRUE(await(store().saveDraft({"draft", "{not a draft", 1})));
    ASSERT_TRUE(await(store().composeComment(liveComment("c1"), false, 1)));
    const auto failed = await(store().enqueuePendingRevision(pending("p", 50), "draft", {}));
    EXPECT_EQ(failed.error(), StorageError::failed("draft decoding"));
    EXPECT_EQ(count("PendingRevision"), 0);
    EXPECT_EQ(value(store().draft("draft")), std::optional(DraftRecord{"draft", "{not a draft", 1}));
    EXPECT_EQ(value(store().comments("note", {CommentState::live})).size(), 1u);
}

TEST_F(StoreTest, HiddenNotesAndSyncMarks) {
    ASSERT_TRUE(await(store().hideNote("a")));
    ASSERT_TRUE(await(store().hideNote("a")));
    ASSERT_TRUE(await(store().hideNote("b")));
    ASSERT_TRUE(await(store().unhideNote("b")));
    ASSERT_TRUE(await(store().unhideNote("never")));
    EXPECT_EQ(value(store().hiddenNoteIds()), (std::set<std::string>{"a"}));

    EXPECT_EQ(value(store().lastSync("relationships")), std::nullopt);
    ASSERT_TRUE(await(store().setLastSync("relationships", 10)));
    ASSERT_TRUE(await(store().setLastSync("relationships", 20)));
    EXPECT_EQ(value(store().lastSync("relationships")), 20);
    EXPECT_EQ(count("SyncState"), 1);
}
