#include "Orvi/Domain/CanonicalUUID.h"
#include "tests/Orvi/Conversations/ConversationTesting.h"

#include <QTimer>

#include <fstream>

namespace orvi::testing {
namespace {

using ConversationReadsTest = ConversationTest;

// Picture bytes come from the storage addresses the backend hands out.
const auto downloads = "/objects/**";

TEST_F(ConversationReadsTest, TheConversationAndTheUserComeFromTheCacheAndAreNoneWithoutIt) {
    const EntityID<ConversationKind> id(conversationId);
    EXPECT_EQ(await(reads->conversation(id)), std::nullopt);
    EXPECT_EQ(await(reads->me()), std::nullopt);
    ASSERT_TRUE(await(conversations->refresh()));
    const auto cached = await(reads->conversation(id));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->conversationId, conversationId);
    EXPECT_EQ(await(reads->conversation(EntityID<ConversationKind>(newLowerCaseUUID()))), std::nullopt);
    ASSERT_TRUE(await(storage->storeCachedProfile(
        Profile{.userId = EntityID<UserKind>(alice.userId), .displayName = "Alice"}, 1)));
    EXPECT_EQ(await(reads->me()), alice.userId);

    ConversationReads bare(*notes, outbox, {}, drafts, std::nullopt, nullptr, std::nullopt);
    EXPECT_EQ(await(bare.conversation(id)), std::nullopt);
    EXPECT_EQ(await(bare.me()), std::nullopt);
    EXPECT_FALSE(bare.requestDrain()) << "without a scheduler the caller drains itself";
    EXPECT_EQ(await(bare.sendPending()), SendOutcome::nothingToDo);
    bare.end();
}

TEST_F(ConversationReadsTest, TheCurrentPictureIsTheRevisionsCompositeAndTheNotesOwnOnlyAsAFallback) {
    const Note note = drawnNote();
    const auto revision = compositeName(*note.currentRevisionId);
    const auto ownName = notePreviewName(note.noteId);
    notes->cache().store(solidPNG(4, 4, 0xFFFF0000), ownName);
    const auto own = notes->cache().verifiedFile(ownName);
    const auto composite = notes->cache().verifiedFile(revision);
    ASSERT_TRUE(own && composite);

    const auto fetched = countRequests("GET", downloads);
    EXPECT_EQ(await(reads->picture(note, false)), composite) << "the note's own does not stand in";
    EXPECT_EQ(await(reads->picture(note, true)), own) << "while posting it is preferred";
    EXPECT_EQ(hits(fetched), 0);

    notes->cache().remove(revision);
    EXPECT_EQ(await(reads->picture(note, false)), composite) << "downloaded again";
    EXPECT_EQ(hits(fetched), 1);

    notes->cache().remove(revision);
    clearFaults(); // the counting rule would match the download before the dropping one
    const auto dropped =
        server.addFault(R"({"method":"GET","path":"/objects/**","action":"DROP","count":100})");
    EXPECT_EQ(await(reads->picture(note, false)), own) << "a failed download falls back";
    EXPECT_GE(hits(dropped), 1);
    clearFaults();

    Note unsent = newNote();
    const auto unsentName = notePreviewName(unsent.noteId);
    const auto any = countRequests("GET", "/api/v1/**");
    EXPECT_EQ(await(reads->picture(unsent, false)), std::nullopt);
    notes->cache().store(solidPNG(4, 4), unsentName);
    EXPECT_EQ(await(reads->picture(unsent, false)), notes->cache().verifiedFile(unsentName));
    EXPECT_EQ(hits(any), 0) << "a note without a revision downloads nothing";
}

TEST_F(ConversationReadsTest, ANewerCachedNoteDecidesTheRevisionAndBadNamesFindNoPicture) {
    const Note note = drawnNote(2);
    const auto revisions = revisionsOf(note.noteId);
    ASSERT_EQ(revisions.size(), 2u);
    Note behind = note;
    behind.currentSequence = 1;
    behind.currentRevisionId =
        revisions.front().sequence == 1 ? revisions.front().revisionId : revisions.back().revisionId;
    EXPECT_EQ(await(reads->picture(behind, false)),
              notes->cache().verifiedFile(compositeName(*note.currentRevisionId)))
        << "the cached row is further on";

    const auto any = countRequests("GET", "/api/v1/**");
    for (const std::string bad : {"../x", "a/b", "a\\b", ".."}) {
        Note odd{.noteId = EntityID<NoteKind>(bad), .currentRevisionId = bad, .currentSequence = 1};
        EXPECT_EQ(await(reads->picture(odd, true)), std::nullopt) << bad;
        odd.currentSequence = 3;
        EXPECT_TRUE(await(reads->earlierPictures(odd, 11)).empty()) << bad;
    }
    EXPECT_EQ(hits(any), 0) << "ids that are not canonical reach no server";
}

TEST_F(ConversationReadsTest, EarlierPicturesAreTheRevisionsBeforeTheCurrentOneNewestFirst) {
    const Note note = drawnNote(5);
    auto revisions = revisionsOf(note.noteId);
    std::ranges::sort(revisions, std::ranges::greater(), &Revision::sequence);
    ASSERT_EQ(revisions.size(), 5u);
    const auto idsOf = [](const std::vector<EarlierPicture>& pictures) {
        std::vector<std::string> ids;
        for (const auto& each : pictures) {
            ids.push_back(each.revisionId);
        }
        return ids;
    };
    const std::vector<std::string> earlier{revisions[1].revisionId, revisions[2].revisionId,
                                           revisions[3].revisionId, revisions[4].revisionId};
    const auto lists = countRequests("GET", "/api/v1/notes/*/revisions");
    EXPECT_EQ(idsOf(await(reads->earlierPictures(note, 11))), earlier);
    EXPECT_EQ(idsOf(await(reads->earlierPictures(note, 2))),
              (std::vector<std::string>{earlier[0], earlier[1]}));
    EXPECT_TRUE(await(reads->earlierPictures(note, 0)).empty());
    EXPECT_EQ(hits(lists), 0) << "a complete cached chain needs no server";
    Note first = note;
    first.currentSequence = 1;
    EXPECT_TRUE(await(reads->earlierPictures(first, 11)).empty());

    // A note the screen still holds at sequence 3 while the chain has gone on: only revisions
    // before its own current one, never the current picture itself.
    Note behind = note;
    behind.currentSequence = 3;
    behind.currentRevisionId = revisions[2].revisionId;
    EXPECT_EQ(idsOf(await(reads->earlierPictures(behind, 11))),
              (std::vector<std::string>{earlier[2], earlier[3]}));
    EXPECT_EQ(hits(lists), 1) << "the cached chain is not the note's, so the list is read";

    // A gap in the cached chain reads the list from the server; its failure answers nothing.
    ASSERT_TRUE(await(
        storage->storeRevisions({revisions[0], revisions[1], revisions[3], revisions[4]}, note.noteId, 1)));
    clearFaults(); // the counting rule would match the list before the failing one
    server.addFault(R"({"method":"GET","path":"/api/v1/notes/*/revisions","action":"STATUS","status":503})");
    EXPECT_TRUE(await(reads->earlierPictures(note, 11)).empty());
    clearFaults();
    EXPECT_EQ(idsOf(await(reads->earlierPictures(note, 11))), earlier);
}

TEST_F(ConversationReadsTest, ContributorsAreEveryoneWhoDrewOnTheNoteNotOnlyItsLastTurn) {
    auto note = newNote();
    const auto bobs =
        Mark::ink(*Stroke::make("b", bob.userId, bob.deviceId, DrawingTool::pen, 0xFF202020, 0.03f,
                                {{0.1f, 0.1f, {}, {}}, {0.9f, 0.2f, {}, {}}}, 1, {}, {}));
    const std::vector<std::vector<Mark>> turns{{stroke("a1")}, {bobs}, {stroke("a2")}, {stroke("a3", 0.6f)}};
    for (size_t turn = 0; turn < turns.size(); ++turn) {
        ASSERT_TRUE(await(publisher->publishRevision({note.noteId, int64_t(turn), turns[turn], {}, {}, {}})));
    }
    note = await(storage->cachedNote(note.noteId)).value().value();
    const auto requests = countRequests("GET", "/**");
    EXPECT_EQ(await(reads->contributorIDs(note)), (std::vector<std::string>{alice.userId, bob.userId}));
    EXPECT_EQ(hits(requests), 0) << "from the cache only";

    // A note the screen holds at its first revision: only what was drawn up to it.
    Note first = note;
    first.currentSequence = 1;
    auto listed = revisionsOf(note.noteId);
    std::ranges::sort(listed, {}, &Revision::sequence);
    ASSERT_FALSE(listed.empty());
    first.currentRevisionId = listed.front().revisionId;
    EXPECT_EQ(await(reads->contributorIDs(first)), std::vector<std::string>{alice.userId});
}

TEST_F(ConversationReadsTest, ASideFileIsTrimmedAndOneThatSaysNothingUsefulMeansADownload) {
    const Note note = drawnNote(2);
    auto revisions = revisionsOf(note.noteId);
    const auto& first = revisions.front().sequence == 1 ? revisions.front() : revisions.back();
    const auto name = compositeName(first.revisionId);
    const auto picture = notes->cache().verifiedFile(name);
    ASSERT_TRUE(picture);
    const auto side = files.url(MediaCache::sideFileName(name), FileStore::Area::previews).value();
    std::string digest;
    std::ifstream(side) >> digest;
    const auto fetched = countRequests("GET", downloads);
    struct Case {
        const char* name;
        std::string side;
        int64_t downloads;
    };
    const std::vector<Case> cases = {
        {"digest and line end", digest + "\r\n", 0},
        {"blank", " \n\t", 1},
        {"empty", "", 2},
        {"not UTF-8", "\xff\xfe" + digest, 3},
        {"another digest", std::string(64, 'a'), 4},
    };
    for (const auto& each : cases) {
        std::ofstream(side, std::ios::binary | std::ios::trunc) << each.side;
        const auto pictures = await(reads->earlierPictures(note, 11));
        ASSERT_EQ(pictures.size(), 1u) << each.name;
        EXPECT_EQ(pictures.front().picture, *picture) << each.name;
        EXPECT_EQ(hits(fetched), each.downloads) << each.name;
    }
}

TEST_F(ConversationReadsTest, DraftsAreThoseOfTheKeysThatExistAndDecode) {
    saveDraft("draft:" + conversationId.rawValue, true);
    saveDraft("n-saved", false);
    ASSERT_TRUE(await(storage->saveDraft(DraftRecord{"n-garbage", "{not a draft", 1})));
    const auto found =
        await(reads->drafts({"draft:" + conversationId.rawValue, "n-saved", "n-garbage", "n-missing"}));
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(found.at("draft:" + conversationId.rawValue).hasUnsavedWork());
    EXPECT_FALSE(found.at("n-saved").hasUnsavedWork());
    EXPECT_TRUE(await(reads->drafts({})).empty());

    EXPECT_EQ(reads->draftPicture("n-saved"), std::nullopt) << "no composite written";
    ASSERT_TRUE(await(drafts.saveComposite(solidPNG(2, 2), "n-saved")));
    EXPECT_EQ(reads->draftPicture("n-saved"), drafts.compositeURL("n-saved"));
    EXPECT_TRUE(reads->draftPicture("n-saved"));
    EXPECT_EQ(reads->draftPicture(std::string(300, 'k')), std::nullopt) << "too long for a file name";
}

TEST_F(ConversationReadsTest, DeletingAndRemovingAskTheServerThenForgetTheNoteLocally) {
    const Note mine = drawnNote();
    const Note other = drawnNote();
    ASSERT_TRUE(await(notes->refreshNotes(conversationId)));
    const auto revisionPicture = compositeName(*mine.currentRevisionId);
    ASSERT_TRUE(notes->cache().verifiedFile(revisionPicture));

    ASSERT_TRUE(await(reads->deleteNote(mine.noteId)));
    EXPECT_FALSE(await(storage->cachedNote(mine.noteId)).value());
    EXPECT_FALSE(notes->cache().verifiedFile(revisionPicture));
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/notes/" + mine.noteId.rawValue).status, 404);

    ASSERT_TRUE(await(reads->removeNote(other.noteId)));
    EXPECT_FALSE(await(storage->cachedNote(other.noteId)).value());
    EXPECT_TRUE(await(storage->hiddenNoteIds()).value().contains(other.noteId));
    EXPECT_EQ(server.sendAs(bob, "GET", "api/v1/notes/" + other.noteId.rawValue).status, 200)
        << "Bob still has it";
}

TEST_F(ConversationReadsTest, AFailedRemovalChangesNothingLocallyAndBadIdsReachNoServer) {
    const Note note = drawnNote();
    ASSERT_TRUE(await(notes->refreshNotes(conversationId)));
    // Dropped more than once: Qt sends the request again when its connection closed unanswered.
    server.addFault(R"({"method":"DELETE","path":"/api/v1/notes/**","action":"DROP","count":10})");
    const auto offline = await(reads->removeNote(note.noteId));
    ASSERT_FALSE(offline);
    EXPECT_EQ(domainError(offline.error()), DomainError::offline());
    clearFaults();
    server.addFault(
        R"({"method":"DELETE","path":"/api/v1/notes/**","action":"STATUS","status":409,"code":"NO"})");
    const auto refused = await(reads->deleteNote(note.noteId));
    ASSERT_FALSE(refused);
    EXPECT_EQ(domainError(refused.error()), DomainError::service(409, "NO"));
    EXPECT_TRUE(await(storage->cachedNote(note.noteId)).value());
    EXPECT_TRUE(notes->cache().verifiedFile(compositeName(*note.currentRevisionId)));

    const auto any = countRequests("DELETE", "/api/v1/**");
    const std::string braced = "{" + note.noteId.rawValue + "}";
    for (const std::string& bad : {upperCase(note.noteId), braced, note.noteId.rawValue.substr(1),
                                   std::string("../x"), std::string()}) {
        for (const bool everyone : {true, false}) {
            const auto answer = everyone ? await(reads->deleteNote(EntityID<NoteKind>(bad)))
                                         : await(reads->removeNote(EntityID<NoteKind>(bad)));
            ASSERT_FALSE(answer) << bad;
            EXPECT_EQ(domainError(answer.error()), DomainError::malformed()) << bad;
        }
    }
    EXPECT_EQ(hits(any), 0);
}

TEST_F(ConversationReadsTest, ChangeStreamsCoalesceAndTheCommentsEndAtOnceWithoutAStore) {
    auto changes = reads->outboxChanges();
    ASSERT_TRUE(await(outbox.enqueue(EntityID<NoteKind>(newLowerCaseUUID()), 0, {stroke("a")}, std::nullopt,
                                     std::nullopt, std::nullopt)));
    ASSERT_TRUE(await(outbox.enqueue(EntityID<NoteKind>(newLowerCaseUUID()), 0, {stroke("b")}, std::nullopt,
                                     std::nullopt, std::nullopt)));
    EXPECT_TRUE(await(changes.next()));
    QTimer::singleShot(50, [&changes] { changes.close(); });
    EXPECT_EQ(await(changes.next()), std::nullopt) << "two changes arrived as one";
    EXPECT_EQ(await(reads->pendingRevisions()).size(), 2u);

    NoteRepository withoutComments(context(), *media, files);
    ConversationReads bare(withoutComments, outbox, scheduler, drafts, std::nullopt, nullptr, std::nullopt);
    auto none = bare.commentChanges();
    EXPECT_EQ(await(none.next()), std::nullopt);
    EXPECT_TRUE(await(bare.commentCounts()).empty());
    bare.end();
}

TEST_F(ConversationReadsTest, ALiveNoteNamedByEitherListIsDrawnNow) {
    const auto started = bobDrawsLive();
    EXPECT_TRUE(reads->liveNotes(conversationId).empty());
    // The conversation list, as a live drawing's push refreshes it, before the notes are read again.
    ASSERT_TRUE(await(conversations->refresh()));
    auto live = reads->liveNotes(conversationId);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live.front().noteId, started.noteId);
    EXPECT_EQ(live.front().startedByUserId, bob.userId);
    // Named by both lists, it is drawn once.
    ASSERT_TRUE(await(notes->refreshNotes(conversationId)));
    EXPECT_EQ(reads->liveNotes(conversationId).size(), 1u);
    EXPECT_TRUE(reads->liveNotes(EntityID<ConversationKind>(newLowerCaseUUID())).empty());
}

TEST_F(ConversationReadsTest, AReadOfAnEarlierSessionIsNoReadOfTheNext) {
    // A sign-out empties the store; the next session must read the server again however recent
    // the last read was.
    const EntityID<ConversationKind> id(conversationId);
    reads->recordRead(id);
    ASSERT_EQ(reads->lastRead(id), clock);
    ++generation;
    EXPECT_EQ(reads->lastRead(id), std::nullopt);
    reads->recordRead(id);
    EXPECT_EQ(reads->lastRead(id), clock);
}

TEST_F(ConversationReadsTest, OnceStoppedEveryCallAnswersEmptyAndTheLastReadsStay) {
    const EntityID<ConversationKind> id(conversationId);
    EXPECT_EQ(reads->lastRead(id), std::nullopt);
    reads->recordRead(id);
    EXPECT_EQ(reads->lastRead(id), clock);
    clock += std::chrono::seconds(5);
    EXPECT_EQ(reads->continuousNow() - *reads->lastRead(id), std::chrono::seconds(5));

    const Note note = drawnNote();
    ASSERT_TRUE(await(conversations->refresh()));
    reads->end();
    EXPECT_EQ(await(reads->conversation(id)), std::nullopt);
    EXPECT_FALSE(await(reads->cachedNotes(conversationId)));
    EXPECT_EQ(await(reads->picture(note, false)), std::nullopt);
    EXPECT_FALSE(reads->requestDrain());
    auto changes = reads->outboxChanges();
    EXPECT_EQ(await(changes.next()), std::nullopt);
    const auto deleted = await(reads->deleteNote(note.noteId));
    ASSERT_FALSE(deleted);
    EXPECT_EQ(domainError(deleted.error()), std::nullopt) << "a cancellation";
}

} // namespace
} // namespace orvi::testing
