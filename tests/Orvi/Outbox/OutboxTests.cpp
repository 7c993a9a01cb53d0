#include "OutboxTesting.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Outbox/Outbox.h"
#include "tests/Orvi/Store/StoreTesting.h"

#include <QTest>

using namespace orvi;
using namespace orvi::testing;

namespace {

class OutboxTest : public StoreTest {
  protected:
    Outbox& outbox() {
        if (!box) {
            box = std::make_unique<Outbox>(store(), notes, notes, [this] { return clock; });
        }
        return *box;
    }
    PendingRevisionRecord queue(const EntityID<NoteKind>& noteId, int64_t base, std::vector<Mark> marks,
                                std::optional<std::string> draftKey = std::nullopt) {
        auto row = await(outbox().enqueue(noteId, base, std::move(marks), std::nullopt, std::nullopt,
                                          std::move(draftKey)));
        EXPECT_TRUE(row.has_value());
        return row.value_or(PendingRevisionRecord{});
    }
    SendOutcome drain() { return await(outbox().drain()); }
    std::vector<PendingRevisionRecord> rows() { return value(store().pendingRevisions()); }
    PendingRevisionRecord only() {
        auto all = rows();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? PendingRevisionRecord{} : all.front();
    }
    std::vector<std::string> markIdsOf(const EntityID<NoteKind>& noteId) {
        return fixtures::idsOf(notes.notes.at(noteId).marks);
    }

    MemoryNotes notes;
    int64_t clock = 1000;
    std::unique_ptr<Outbox> box;
};

std::vector<Mark> manyStickers(int count) {
    std::vector<Mark> marks;
    for (int i = 0; i < count; ++i) {
        marks.push_back(Mark::image(*fixtures::sticker("s" + std::to_string(i))));
    }
    return marks;
}

QCoro::Task<> awaitNext(BoundedStream<Change>& stream, bool& got) {
    got = (co_await stream.next()).has_value();
}

} // namespace

TEST_F(OutboxTest, ASendPublishesOnlyWhatTheNoteLacksThenRemovesTheRowAndAnnouncesIt) {
    notes.add(EntityID<NoteKind>(noteA), 1, {inkBy("held")});
    auto sent = outbox().sentNotes();
    ASSERT_TRUE(await(store().saveDraft(
        {noteA,
         *DraftEnvelope::encode(DrawingDraft(CanvasBackground::blank(), {},
                                             {inkBy("held"), inkBy("a"), inkBy("left")}, {}, {}, {}, {}, {})),
         1})));
    const auto row = queue(EntityID<NoteKind>(noteA), 1, {inkBy("held"), inkBy("a"), eraser("rubbed")});
    EXPECT_EQ(row.state, PendingState::queued);
    EXPECT_EQ(row.createdAt, 1000);
    EXPECT_EQ(Outbox::marks(row)->size(), 3u);
    // The queued marks left the saved draft in the same write.
    const auto draft = DraftEnvelope::decode(value(store().draft(noteA))->payload);
    EXPECT_EQ(fixtures::idsOf(draft->pending()), std::vector<std::string>{"left"});

    EXPECT_EQ(drain(), SendOutcome::drained);
    ASSERT_EQ(notes.published.size(), 1u);
    EXPECT_EQ(fixtures::idsOf(notes.published[0].marks), std::vector<std::string>{"a"});
    EXPECT_EQ(notes.published[0].baseSequence, 1);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(await(sent.next()),
              std::optional<Outbox::SentNote>(Outbox::SentNote{EntityID<NoteKind>(noteA), false}));
    EXPECT_EQ(drain(), SendOutcome::nothingToDo);
}

TEST_F(OutboxTest, EnqueueKeepsQueueOrderAndRefusesWithoutWritingAnything) {
    notes.add(EntityID<NoteKind>(noteA));
    const auto first = queue(EntityID<NoteKind>(noteA), 0, {inkBy("a")});
    clock = 10; // the clock went back
    const auto second = queue(EntityID<NoteKind>(noteA), 0, {inkBy("b")});
    const auto third = queue(EntityID<NoteKind>(noteA), 0, {inkBy("c")});
    EXPECT_EQ(second.createdAt, first.createdAt + 1);
    EXPECT_EQ(third.createdAt, second.createdAt + 1);

    // Not a canonical id and no draft key: refused before the store.
    auto upper = await(outbox().enqueue("0F8FAD5B-D9CB-469F-A165-70867728950E", 0, {inkBy("d")}, {}, {}, {}));
    EXPECT_EQ(upper.error(), DomainError::malformed());
    // A saved draft that does not decode fails the whole write.
    ASSERT_TRUE(await(store().saveDraft({"key", "not a draft", 1})));
    auto broken =
        await(outbox().enqueue(EntityID<NoteKind>(noteA), 0, {inkBy("e")}, {}, {}, std::string("key")));
    EXPECT_EQ(broken.error(), DomainError::storage());
    EXPECT_EQ(rows().size(), 3u);

    EXPECT_EQ(drain(), SendOutcome::drained);
    ASSERT_EQ(notes.published.size(), 3u);
    EXPECT_EQ(markIdsOf(EntityID<NoteKind>(noteA)), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(OutboxTest, OverlappingEnqueuesStillQueueInCallOrder) {
    auto one = outbox().enqueue(EntityID<NoteKind>(noteA), 0, {inkBy("a")}, {}, {}, {});
    auto two = outbox().enqueue(EntityID<NoteKind>(noteA), 0, {inkBy("b")}, {}, {}, {});
    const auto second = await(std::move(two));
    const auto first = await(std::move(one));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->createdAt, second->createdAt);
}

struct AnswerCase {
    const char* name;
    PublishFailure failure;
    PendingState state;
    std::optional<PendingFailure> lastFailure;
    SendOutcome outcome;
    size_t publishes = 1;
};

// Test listings, and so the test names CTest discovers, show a case by its name, not by its bytes.
void PrintTo(const AnswerCase& value, std::ostream* out) {
    *out << value.name;
}

class OutboxAnswerTest : public OutboxTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(OutboxAnswerTest, AFailedPublishLeavesItsRowInTheStateItsAnswerCallsFor) {
    const auto& answer = GetParam();
    notes.add(EntityID<NoteKind>(noteA));
    queue(EntityID<NoteKind>(noteA), 0, {inkBy("a")});
    for (size_t i = 0; i < answer.publishes; ++i) {
        notes.publishFailures.push_back(answer.failure);
    }
    EXPECT_EQ(drain(), answer.outcome) << answer.name;
    const auto row = only();
    EXPECT_EQ(row.state, answer.state) << answer.name;
    EXPECT_EQ(row.lastFailure,
              answer.lastFailure ? std::optional<std::string>(rawValue(*answer.lastFailure)) : std::nullopt)
        << answer.name;
    EXPECT_EQ(row.attempts, 1) << answer.name;
    EXPECT_EQ(notes.published.size(), answer.publishes) << answer.name;
}

INSTANTIATE_TEST_SUITE_P(Answers, OutboxAnswerTest,
                         ::testing::Values(AnswerCase{"offline",
                                                      {DomainError::offline()},
                                                      PendingState::queued,
                                                      PendingFailure::offline,
                                                      SendOutcome::retry},
                                           AnswerCase{"5xx",
                                                      {DomainError::service(503)},
                                                      PendingState::queued,
                                                      PendingFailure::offline,
                                                      SendOutcome::retry},
                                           AnswerCase{"401",
                                                      {DomainError::service(401)},
                                                      PendingState::queued,
                                                      PendingFailure::offline,
                                                      SendOutcome::nothingToDo},
                                           AnswerCase{"403 not registered",
                                                      {DomainError::service(403, "DEVICE_NOT_REGISTERED")},
                                                      PendingState::queued,
                                                      PendingFailure::offline,
                                                      SendOutcome::nothingToDo},
                                           AnswerCase{"403",
                                                      {DomainError::service(403, "FORBIDDEN")},
                                                      PendingState::blocked,
                                                      PendingFailure::rejected,
                                                      SendOutcome::nothingToDo},
                                           AnswerCase{"413",
                                                      {DomainError::service(413, "DELTA_TOO_LARGE")},
                                                      PendingState::blocked,
                                                      PendingFailure::rejected,
                                                      SendOutcome::nothingToDo},
                                           AnswerCase{"408",
                                                      {DomainError::service(408)},
                                                      PendingState::queued,
                                                      PendingFailure::conflict,
                                                      SendOutcome::retry},
                                           AnswerCase{"429",
                                                      {DomainError::service(429)},
                                                      PendingState::queued,
                                                      PendingFailure::conflict,
                                                      SendOutcome::retry},
                                           AnswerCase{"409 three restarts",
                                                      {DomainError::service(409, "STALE_BASE")},
                                                      PendingState::queued,
                                                      PendingFailure::conflict,
                                                      SendOutcome::retry,
                                                      4},
                                           AnswerCase{"expired upload, three restarts",
                                                      {DomainError::service(403), true},
                                                      PendingState::blocked,
                                                      PendingFailure::rejected,
                                                      SendOutcome::nothingToDo,
                                                      4},
                                           AnswerCase{
                                               "format",
                                               {DomainError::service(409, "REVISION_FORMAT_UNSUPPORTED")},
                                               PendingState::blocked,
                                               PendingFailure::compatibility,
                                               SendOutcome::nothingToDo},
                                           AnswerCase{"missing slot",
                                                      {DomainError::malformed()},
                                                      PendingState::blocked,
                                                      PendingFailure::device,
                                                      SendOutcome::nothingToDo},
                                           AnswerCase{"storage",
                                                      {DomainError::storage()},
                                                      PendingState::blocked,
                                                      PendingFailure::device,
                                                      SendOutcome::nothingToDo}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

// Before, a send cut short by its owner's end counted as a failed attempt, and five such ends blocked
// the row as stuck.
TEST_F(OutboxTest, ACancelledSendLeavesItsRowAsItWasAndTheRowsAfterItForTheNextRun) {
    notes.add(EntityID<NoteKind>(noteA));
    notes.add(EntityID<NoteKind>(noteB));
    queue(EntityID<NoteKind>(noteA), 0, {inkBy("a")});
    notes.publishFailures.push_back({DomainError::service(503)});
    ASSERT_EQ(drain(), SendOutcome::retry);
    queue(EntityID<NoteKind>(noteB), 0, {inkBy("b")});
    const auto failedOnce = rows();
    ASSERT_EQ(failedOnce.front().attempts, 1);
    ASSERT_EQ(failedOnce.front().lastFailure, "OFFLINE");
    const size_t publishes = notes.published.size();

    for (const char* step : {"reading the note", "publishing"}) {
        if (std::string_view(step) == "publishing") {
            notes.publishFailures.push_back({CancellationError{}});
        } else {
            notes.contentFailures.push_back(NoteFailure(CancellationError{}));
        }
        EXPECT_EQ(drain(), SendOutcome::retry) << step;
        const auto after = rows();
        ASSERT_EQ(after.size(), 2u) << step;
        for (size_t index = 0; index < after.size(); ++index) {
            EXPECT_EQ(after[index].state, PendingState::queued) << step;
            EXPECT_EQ(after[index].attempts, failedOnce[index].attempts) << step;
            EXPECT_EQ(after[index].lastFailure, failedOnce[index].lastFailure) << step;
        }
    }
    EXPECT_EQ(notes.published.size(), publishes + 1) << "only the cancelled publish";
    EXPECT_EQ(drain(), SendOutcome::drained);
    EXPECT_TRUE(rows().empty());
}

TEST_F(OutboxTest, ARestartedSendSucceedsWithinItsPassAndAnExpiredUploadIsAuthorisedAfresh) {
    notes.add(EntityID<NoteKind>(noteA));
    queue(EntityID<NoteKind>(noteA), 0, {inkBy("a")});
    notes.publishFailures = {PublishFailure{DomainError::service(409, "STALE_BASE")},
                             PublishFailure{DomainError::service(403), true}};
    EXPECT_EQ(drain(), SendOutcome::drained);
    EXPECT_EQ(notes.published.size(), 3u);
    EXPECT_EQ(notes.contentReads, 3);
    EXPECT_TRUE(rows().empty());
}

TEST_F(OutboxTest, ServerErrorsWaitFourPassesAndBlockOnTheFifth) {
    notes.add(EntityID<NoteKind>(noteA));
    queue(EntityID<NoteKind>(noteA), 0, {inkBy("a")});
    for (int64_t pass = 1; pass <= 5; ++pass) {
        notes.publishFailures.push_back({DomainError::service(500)});
        const auto outcome = drain();
        const auto row = only();
        EXPECT_EQ(row.attempts, pass);
        if (pass < 5) {
            EXPECT_EQ(outcome, SendOutcome::retry);
            EXPECT_EQ(row.state, PendingState::queued);
            EXPECT_EQ(row.lastFailure, "OFFLINE");
        } else {
            EXPECT_EQ(outcome, SendOutcome::nothingToDo);
            EXPECT_EQ(row.state, PendingState::blocked);
            EXPECT_EQ(row.lastFailure, "STUCK");
        }
    }
    // Blocked rows wait for the user: the next pass sends nothing until a retry.
    EXPECT_EQ(drain(), SendOutcome::nothingToDo);
    EXPECT_EQ(notes.published.size(), 5u);
    ASSERT_TRUE(await(outbox().retry(only().pendingId)));
    EXPECT_EQ(only().attempts, 0);
    EXPECT_EQ(only().lastFailure, std::nullopt);
    EXPECT_EQ(drain(), SendOutcome::drained);
}

TEST_F(OutboxTest, ABlockedRowHoldsBackItsNoteOnlyAndACompatibilityRowIsTriedEveryPass) {
    notes.add(EntityID<NoteKind>(noteA));
    notes.add(EntityID<NoteKind>(noteB));
    queue(EntityID<NoteKind>(noteA), 0, {inkBy("a1")});
    queue(EntityID<NoteKind>(noteA), 0, {inkBy("a2")});
    queue(EntityID<NoteKind>(noteB), 0, {inkBy("b1")});
    notes.publishFailures = {PublishFailure{DomainError::service(422)}};
    EXPECT_EQ(drain(), SendOutcome::nothingToDo);
    EXPECT_EQ(markIdsOf(EntityID<NoteKind>(noteA)), std::vector<std::string>{});
    EXPECT_EQ(markIdsOf(EntityID<NoteKind>(noteB)), std::vector<std::string>{"b1"});
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(drain(), SendOutcome::nothingToDo);
    EXPECT_EQ(notes.published.size(), 2u);

    // Discarding the blocked row lets the later one go.
    ASSERT_TRUE(await(outbox().discard(rows().front().pendingId)));
    notes.publishFailures = {PublishFailure{DomainError::service(409, "REVISION_FORMAT_UNSUPPORTED")}};
    EXPECT_EQ(drain(), SendOutcome::nothingToDo);
    EXPECT_EQ(notes.forgottenFormats, std::vector<std::string>{"c-" + noteA});
    EXPECT_EQ(only().lastFailure, "COMPATIBILITY");
    EXPECT_EQ(drain(), SendOutcome::drained);
    EXPECT_EQ(markIdsOf(EntityID<NoteKind>(noteA)), std::vector<std::string>{"a2"});
}

TEST_F(OutboxTest, RowsThatCannotBeSentBlockAsDeviceWithoutAnyRequest) {
    notes.add(EntityID<NoteKind>(noteA), 2, {inkBy("theirs", "someone", "elsewhere")});
    auto unreadable = queue(EntityID<NoteKind>(noteA), 2, {inkBy("x")});
    unreadable.payload = "not a draft";
    ASSERT_TRUE(await(store().enqueuePendingRevision(unreadable)));
    notes.add(EntityID<NoteKind>(noteB), 2);
    queue(EntityID<NoteKind>(noteB), 2, {});
    EXPECT_EQ(drain(), SendOutcome::nothingToDo);
    for (const auto& row : rows()) {
        EXPECT_EQ(row.state, PendingState::blocked);
        EXPECT_EQ(row.lastFailure, "DEVICE");
    }
    EXPECT_EQ(notes.contentReads, 0);

    // A queued mark whose id the note holds from another author.
    ASSERT_TRUE(await(store().removePendingRevision(unreadable.pendingId)));
    queue(EntityID<NoteKind>(noteA), 2, {inkBy("theirs")});
    EXPECT_EQ(drain(), SendOutcome::nothingToDo);
    EXPECT_EQ(notes.published.size(), 0u);
    EXPECT_EQ(rows().back().lastFailure, "DEVICE");
}

TEST_F(OutboxTest, RowsWithNothingLeftToPublishAreRemovedAndAnEmptyFirstRevisionIsPublished) {
    notes.add(EntityID<NoteKind>(noteA), 0);
    notes.add(EntityID<NoteKind>(noteB), 1, {inkBy("held")});
    auto sent = outbox().sentNotes();
    queue(EntityID<NoteKind>(noteA), 0, {});
    queue(EntityID<NoteKind>(noteB), 1, {inkBy("held")});
    queue(EntityID<NoteKind>(noteB), 1, {eraser("only-erasing")});
    EXPECT_EQ(drain(), SendOutcome::drained);
    ASSERT_EQ(notes.published.size(), 1u);
    EXPECT_EQ(notes.published[0].noteId, noteA);
    EXPECT_TRUE(notes.published[0].marks.empty());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(await(sent.next())->isNew, true);
    EXPECT_EQ(await(sent.next())->noteId, noteB);
    EXPECT_EQ(await(sent.next())->noteId, noteB);

    // A note that already has its first revision gets no second, empty one.
    queue(EntityID<NoteKind>(noteA), 0, {});
    EXPECT_EQ(drain(), SendOutcome::drained);
    EXPECT_EQ(notes.published.size(), 1u);
}

TEST_F(OutboxTest, ALargeSendGoesAsSeveralRevisionsEachOnThePreviousOne) {
    notes.add(EntityID<NoteKind>(noteA));
    queue(EntityID<NoteKind>(noteA), 0, manyStickers(40));
    EXPECT_EQ(drain(), SendOutcome::drained);
    ASSERT_EQ(notes.published.size(), 2u);
    EXPECT_EQ(notes.published[0].marks.size(), 32u);
    EXPECT_EQ(notes.published[1].baseSequence, 1);
    EXPECT_EQ(notes.notes.at(noteA).note.currentSequence, 2);
    EXPECT_EQ(markIdsOf(EntityID<NoteKind>(noteA)).size(), 40u);
}

TEST_F(OutboxTest, ASecondBatchThatFailsLeavesTheFirstOnTheNoteAndIsAllTheNextPassSends) {
    notes.add(EntityID<NoteKind>(noteA));
    queue(EntityID<NoteKind>(noteA), 0, manyStickers(40));
    int calls = 0;
    struct FailingSecond : RevisionPublishing {
        MemoryNotes& inner;
        int& calls;
        FailingSecond(MemoryNotes& inner, int& calls) : inner(inner), calls(calls) {}
        QCoro::Task<std::expected<Revision, PublishFailure>> publishRevision(RevisionBatch batch) override {
            if (++calls == 2) {
                co_return std::unexpected(PublishFailure{DomainError::offline()});
            }
            co_return co_await inner.publishRevision(std::move(batch));
        }
    } failing(notes, calls);
    Outbox second(store(), notes, failing, [] { return int64_t(5); });
    EXPECT_EQ(await(second.drain()), SendOutcome::retry);
    EXPECT_EQ(markIdsOf(EntityID<NoteKind>(noteA)).size(), 32u);
    EXPECT_EQ(await(second.drain()), SendOutcome::drained);
    EXPECT_EQ(notes.published.back().marks.size(), 8u);
    EXPECT_EQ(markIdsOf(EntityID<NoteKind>(noteA)).size(), 40u);
}

TEST_F(OutboxTest, ADrainAskedForWhileOneRunsJoinsItAndOneMorePassFollows) {
    notes.add(EntityID<NoteKind>(noteA));
    queue(EntityID<NoteKind>(noteA), 0, {inkBy("a")});
    Latch release;
    notes.hold = &release;
    auto first = outbox().drain();
    auto second = outbox().drain();
    // Written while the first pass publishes: not in that pass, sent by the owed one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes.published.size() == 1; }, 30000));
    ASSERT_TRUE(await(outbox().enqueue(EntityID<NoteKind>(noteA), 0, {inkBy("b")}, {}, {}, {})));
    release.open();
    EXPECT_EQ(await(std::move(second)), SendOutcome::drained);
    EXPECT_EQ(await(std::move(first)), SendOutcome::drained);
    EXPECT_EQ(markIdsOf(EntityID<NoteKind>(noteA)), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(rows().empty());
}

TEST_F(OutboxTest, RetryAndDiscardLeaveRowsThatAreNotBlockedAndRequeueingRestoresInterruptedSends) {
    notes.add(EntityID<NoteKind>(noteA));
    auto row = queue(EntityID<NoteKind>(noteA), 0, {inkBy("a")});
    ASSERT_TRUE(await(outbox().retry(row.pendingId)));
    ASSERT_TRUE(await(outbox().discard(row.pendingId)));
    ASSERT_TRUE(await(outbox().retry("absent")));
    EXPECT_EQ(only(), row);

    row.state = PendingState::sending;
    row.attempts = 2;
    row.lastFailure = "CONFLICT";
    ASSERT_TRUE(await(store().enqueuePendingRevision(row)));
    auto changes = outbox().changes();
    await(outbox().requeueInterrupted());
    EXPECT_TRUE(await(changes.next()).has_value());
    auto requeued = row;
    requeued.state = PendingState::queued;
    EXPECT_EQ(only(), requeued);
    EXPECT_TRUE(await(outbox().hasPendingRows()));
}

TEST_F(OutboxTest, SentNotesKeepTheNewestEightAndChangesTheNewestSignal) {
    for (int i = 0; i < 10; ++i) {
        const auto id = newLowerCaseUUID();
        notes.add(EntityID<NoteKind>(id));
    }
    auto sent = outbox().sentNotes();
    auto changes = outbox().changes();
    std::vector<std::string> order;
    for (const auto& [id, held] : notes.notes) {
        queue(EntityID<NoteKind>(id), 0, {inkBy("m" + id)});
        order.push_back(id);
    }
    EXPECT_EQ(drain(), SendOutcome::drained);
    for (size_t i = 2; i < order.size(); ++i) {
        EXPECT_EQ(await(sent.next())->noteId, order[i]);
    }
    EXPECT_TRUE(await(changes.next()).has_value());
    // One signal stood for the whole burst; the next waits for a change.
    bool more = false;
    auto waiting = awaitNext(changes, more);
    QCoreApplication::processEvents();
    EXPECT_FALSE(more);
    queue(EntityID<NoteKind>(noteA), 0, {});
    await(std::move(waiting));
    EXPECT_TRUE(more);
}
