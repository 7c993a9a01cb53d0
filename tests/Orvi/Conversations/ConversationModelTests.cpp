#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Notes/NotePushRefresh.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/Resources/Localization.h"
#include "tests/Orvi/Conversations/ConversationTesting.h"

#include <QLocale>

namespace orvi::testing {
namespace {

using namespace std::chrono_literals;
using ConversationModelTest = ConversationTest;

const auto noteLists = "/api/v1/conversations/*/notes";

std::vector<std::string> cardIds(const ConversationModel& model) {
    std::vector<std::string> ids;
    for (const NoteCard& card : model.cards()) {
        ids.push_back(card.id());
    }
    return ids;
}

TEST(ConversationModelTexts, TheDeleteConfirmationSaysWhatHappensToWhoseNotes) {
    struct Case {
        size_t own;
        size_t others;
        DeleteConfirmationTexts texts;
    };
    const auto counted = [](const char* key, std::initializer_list<QString> values) {
        return localizedFormat(key, values);
    };
    const std::vector<Case> cases = {
        {0,
         0,
         {localized("delete_notes_title.other"), counted("delete_notes_body", {QLocale().toString(0)}),
          localized("common_delete")}},
        {1,
         0,
         {localized("delete_notes_title.one"), counted("delete_notes_body", {QLocale().toString(1)}),
          localized("common_delete")}},
        {3,
         0,
         {localized("delete_notes_title.other"), counted("delete_notes_body", {QLocale().toString(3)}),
          localized("common_delete")}},
        {0,
         1,
         {localized("remove_notes_title.one"), localized("remove_notes_body"),
          localized("remove_notes_confirm")}},
        {0,
         2,
         {localized("remove_notes_title.other"), localized("remove_notes_body"),
          localized("remove_notes_confirm")}},
        {1,
         1,
         {localized("delete_mixed_title"), counted("delete_mixed_body", {"1", "1"}),
          localized("common_delete")}},
        {2,
         5,
         {localized("delete_mixed_title"), counted("delete_mixed_body", {"2", "5"}),
          localized("common_delete")}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(ConversationModel::deleteConfirmationTexts(std::vector<std::string>(each.own, "o"),
                                                             std::vector<std::string>(each.others, "x")),
                  each.texts)
            << each.own << " own, " << each.others << " others";
    }
    EXPECT_NE(localized("delete_mixed_body"), "delete_mixed_body") << "the texts exist";
}

TEST_F(ConversationModelTest, TheTitleAndTheDrawerComeFromTheConversationAndTheUser) {
    struct Case {
        const char* name;
        std::optional<Conversation> conversation;
        bool meKnown;
        std::optional<std::string> title;
    };
    const std::vector<ConversationMember> pair{{EntityID<UserKind>(alice.userId), "Alice"},
                                               {EntityID<UserKind>(bob.userId), ""}};
    const Conversation direct{.conversationId = EntityID<ConversationKind>(conversationId), .members = pair};
    const Conversation group{.conversationId = EntityID<ConversationKind>(conversationId),
                             .type = ConversationType::group,
                             .members = pair};
    Conversation named = group;
    named.name = "";
    Conversation alone = direct;
    alone.members = {{EntityID<UserKind>(alice.userId), "Alice"}};
    const std::vector<Case> cases = {
        {"nothing cached", std::nullopt, false, "Route title"},
        {"direct before the user is known", direct, false, "Route title"},
        {"group without a name", group, false, "Route title"},
        {"group with an empty name", named, false, ""},
        {"direct: the other member, an empty name too", direct, true, ""},
        {"direct of the user alone", alone, true, "Route title"},
    };
    for (const auto& each : cases) {
        std::vector<Storage::CachedConversationRow> rows;
        if (each.conversation) {
            rows.push_back({*each.conversation, 1});
        }
        ASSERT_TRUE(await(storage->replaceCachedConversations(std::move(rows))));
        if (each.meKnown) {
            ASSERT_TRUE(await(storage->storeCachedProfile(
                Profile{.userId = EntityID<UserKind>(alice.userId), .displayName = "Alice"}, 1)));
        }
        const auto model = newModel();
        await(model->load());
        EXPECT_EQ(model->title(), each.title) << each.name;
    }
    ASSERT_TRUE(await(storage->replaceCachedConversations({{direct, 1}})));
    const auto model = newModel();
    await(model->load());
    EXPECT_EQ(model->drawerName({.startedByUserId = alice.userId}), "Alice");
    EXPECT_EQ(model->drawerName({.startedByUserId = bob.userId}), localized("common_someone"))
        << "an empty name";
    EXPECT_EQ(model->drawerName({.startedByUserId = "u-stranger"}), localized("common_someone"));
}

TEST_F(ConversationModelTest, OpeningReadsTheCacheAtOnceAndTheServerOnlyWhenStale) {
    const Note note = drawnNote();
    ASSERT_TRUE(await(notes->refreshNotes(conversationId)));
    const auto lists = countRequests("GET", noteLists);

    const auto first = newModel();
    EXPECT_TRUE(first->loading());
    await(first->load());
    EXPECT_EQ(cardIds(*first), (std::vector<std::string>{note.noteId}));
    EXPECT_FALSE(first->loading());
    EXPECT_EQ(hits(lists), 1) << "the first opening after a start asks the server";
    EXPECT_TRUE(first->cards().front().picture) << "the card's picture is loaded";

    clock += 299s;
    await(newModel()->load());
    EXPECT_EQ(hits(lists), 1) << "299 s later the cache is fresh";
    clock += 1s;
    await(newModel()->load());
    EXPECT_EQ(hits(lists), 2) << "at 300 s it is stale";
}

TEST_F(ConversationModelTest, OpeningWithAFreshCacheAsksAgainWhetherALiveNoteIsStillDrawn) {
    drawnNote();
    const auto started = bobDrawsLive();
    const auto first = newModel();
    await(first->load());
    ASSERT_EQ(first->drawingNow().size(), 1u) << "Bob draws live";
    // Bob leaves, the note staying for those who drew in it with him: nobody draws it live now.
    ASSERT_EQ(server.sendAs(bob, "DELETE", "api/v1/notes/" + started.noteId + "/hold?posting=1").status, 204);
    clock += 10s;
    const auto lists = countRequests("GET", noteLists);
    const auto again = newModel();
    await(again->load());
    EXPECT_EQ(hits(lists), 1) << "the server is asked though the cache is fresh";
    EXPECT_TRUE(again->drawingNow().empty());
    clock += 10s;
    await(newModel()->load());
    EXPECT_EQ(hits(lists), 1) << "with nobody drawing, a fresh cache is read alone";
}

// Both lists were read while Bob drew live; this device then sends the note from the room. Its Join
// goes at once, and the sent note shows as a card.
TEST_F(ConversationModelTest, SendingALiveNoteTakesItsJoinAwayAtOnce) {
    const auto started = bobDrawsLive();
    ASSERT_TRUE(await(conversations->refresh()));
    const auto model = newModel();
    await(model->load());
    ASSERT_EQ(model->drawingNow().size(), 1u) << "Bob draws live";
    TaskScope watching;
    watching.start(model->watchOutbox(watching.token()));
    ASSERT_TRUE(await(outbox.enqueue(EntityID<NoteKind>(started.noteId), 0, {stroke("ours")}, std::nullopt,
                                     std::nullopt, std::nullopt)));
    await(outbox.drain());
    EXPECT_TRUE(eventually([&] { return model->cards().size() == 1u; }));
    EXPECT_TRUE(model->drawingNow().empty());
    ASSERT_EQ(model->cards().size(), 1u);
    EXPECT_EQ(model->cards().front().note.noteId.rawValue, started.noteId);
    watching.cancelAll();
    EXPECT_TRUE(eventually([&] { return watching.isIdle(); }));
}

TEST_F(ConversationModelTest, AnOpenConversationShowsTheNotesThatArriveWhileItIsOpenReadingThemOnce) {
    const Note first = drawnNote();
    ASSERT_TRUE(await(conversations->refresh()));
    const auto model = newModel();
    await(model->load());
    ASSERT_EQ(cardIds(*model), (std::vector<std::string>{first.noteId}));
    TaskScope watching;
    watching.start(model->watchConversation(watching.token()));
    // Notes drawn on Alice's other computer, which this one's store has not heard of.
    const auto arrives = [&] {
        const Note drawn = drawnNote();
        await(notes->forgetNote(drawn.noteId, false));
        return drawn;
    };

    // Home refreshes the list, well within the cache's freshness: the open conversation reads the
    // server, which alone knows the note.
    const Note second = arrives();
    auto lists = countRequests("GET", noteLists);
    ASSERT_TRUE(await(conversations->refresh()));
    EXPECT_TRUE(eventually([&] { return cardIds(*model).size() == 2; }));
    EXPECT_EQ(cardIds(*model).front(), second.noteId);
    EXPECT_EQ(hits(lists), 1);

    // A push reads the notes into the store before it refreshes the list: the conversation follows
    // the store and asks nothing more.
    const Note third = arrives();
    clearFaults();
    lists = countRequests("GET", noteLists);
    await(refreshAfterNotePush(*notes, conversations.get(), PushEvent::NoteChange::created, conversationId,
                               third.noteId));
    EXPECT_TRUE(eventually([&] { return cardIds(*model).size() == 3; }));
    EXPECT_EQ(cardIds(*model).front(), third.noteId);
    EXPECT_EQ(hits(lists), 1) << "one read of the list for one push";
}

TEST_F(ConversationModelTest, AnOpenConversationAFriendClosesBecomesOutOfReach) {
    drawnNote();
    ASSERT_TRUE(await(conversations->refresh()));
    const auto model = newModel();
    await(model->load());
    ASSERT_TRUE(model->conversation());
    ASSERT_FALSE(model->conversation()->inaccessible);
    TaskScope watching;
    watching.start(model->watchConversation(watching.token()));

    const auto relationships =
        server.sendAs(bob, "GET", "api/v1/relationships").as<api::RelationshipListDTO>().relationships;
    ASSERT_EQ(relationships.size(), 1u);
    ASSERT_EQ(server.sendAs(bob, "DELETE", "api/v1/relationships/" + relationships[0].relationshipId).status,
              200);
    ASSERT_TRUE(await(conversations->refresh()));
    EXPECT_TRUE(eventually([&] { return model->conversation() && model->conversation()->inaccessible; }));

    // Opened again once the cache has let it go, just after a read: the server's refusal closes it.
    const auto reopened = newModel();
    await(reopened->load());
    ASSERT_TRUE(reopened->conversation());
    EXPECT_TRUE(reopened->conversation()->inaccessible);
    EXPECT_FALSE(reopened->loadFailed());
}

TEST_F(ConversationModelTest, AFailedServerReadReportsOnlyWhenAskedAndNothingIsShown) {
    const auto model = newModel();
    const auto down = server.addFault(
        R"({"method":"GET","path":"/api/v1/conversations/*/notes","action":"STATUS","status":503,"count":2})");
    await(model->refreshNotes(false));
    EXPECT_FALSE(model->loadFailed());
    EXPECT_FALSE(model->loading()) << "any server read ends the loading";
    await(model->refreshNotes(true));
    EXPECT_TRUE(model->loadFailed());
    EXPECT_EQ(reads->lastRead(model->conversationID()), std::nullopt);
    await(model->refreshNotes(true));
    EXPECT_FALSE(model->loadFailed()) << "a successful read clears it";
    EXPECT_TRUE(model->showsEmptyNotes());
    EXPECT_EQ(reads->lastRead(model->conversationID()), clock);

    // Offline, the cached notes count as a read.
    const Note note = drawnNote();
    ASSERT_TRUE(await(notes->refreshNotes(conversationId)));
    clock += 1h;
    server.addFault(R"({"method":"GET","path":"/api/v1/conversations/*/notes","action":"DROP","count":10})");
    const auto offline = newModel();
    await(offline->load());
    EXPECT_EQ(cardIds(*offline), (std::vector<std::string>{note.noteId}));
    EXPECT_FALSE(offline->loadFailed());
    EXPECT_EQ(reads->lastRead(offline->conversationID()), clock);
}

TEST_F(ConversationModelTest, APullJustAfterAServerReadOnlyRereadsTheCache) {
    const auto model = newModel();
    await(model->load());
    const auto lists = countRequests("GET", noteLists);
    std::vector<bool> reloading;
    QObject::connect(model.get(), &ObservableObject::changed,
                     [&] { reloading.push_back(model->reloading()); });
    clock += 5s;
    const Note note = drawnNote();
    ASSERT_TRUE(await(notes->refreshNotes(conversationId)));
    const auto before = hits(lists);
    await(model->reload());
    EXPECT_EQ(hits(lists), before);
    EXPECT_EQ(cardIds(*model), (std::vector<std::string>{note.noteId})) << "read from the cache";
    EXPECT_EQ(std::ranges::count(reloading, true), 0);

    clock += 10s;
    reloading.clear();
    await(model->reload());
    EXPECT_EQ(hits(lists), before + 1);
    EXPECT_GT(std::ranges::count(reloading, true), 0) << "reloading while the server is asked";
    EXPECT_FALSE(model->reloading());
}

TEST_F(ConversationModelTest, OwnNotesAreDeletedOthersRemovedOneByOneAndFailuresCounted) {
    const Note mine = drawnNote();
    const auto bobs = server
                          .sendAs(bob, "POST", "api/v1/conversations/" + conversationId.rawValue + "/notes",
                                  R"({"backgroundColor":-1})")
                          .as<api::NoteDTO>(201);
    ASSERT_TRUE(await(storage->storeCachedProfile(
        Profile{.userId = EntityID<UserKind>(alice.userId), .displayName = "Alice"}, 1)));
    const auto model = newModel();
    await(model->load());
    ASSERT_EQ(model->cards().size(), 2u);
    ASSERT_TRUE(model->pictures().contains(mine.noteId));

    model->toggleChoice(mine.noteId);
    model->toggleChoice(bobs.noteId);
    EXPECT_EQ(model->chosenNoteIDs(), (ConversationModel::ChosenNotes{{mine.noteId}, {bobs.noteId}}));
    const auto deleting = hold("DELETE", "/api/v1/notes/" + mine.noteId.rawValue);
    TaskScope run;
    run.start(model->deleteChosen());
    EXPECT_TRUE(eventually([&] { return hits(deleting) == 1; }));
    EXPECT_TRUE(model->selection().empty());
    EXPECT_EQ(model->deletingIds(), (std::set<std::string>{mine.noteId, bobs.noteId}));
    model->toggleChoice(mine.noteId);
    EXPECT_TRUE(model->selection().empty()) << "a note being deleted cannot be chosen";
    release(deleting);
    EXPECT_TRUE(eventually([&] { return run.isIdle(); }));
    EXPECT_TRUE(model->notes().empty());
    EXPECT_TRUE(model->cards().empty());
    EXPECT_FALSE(model->pictures().contains(mine.noteId));
    EXPECT_EQ(model->deleteFailures(), 0);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/notes/" + mine.noteId.rawValue).status, 404)
        << "gone for everyone";
    EXPECT_EQ(server.sendAs(bob, "GET", "api/v1/notes/" + bobs.noteId).status, 200)
        << "removed only for Alice";
}

TEST_F(ConversationModelTest, AServerRefusalRereadsTheNotesAndAnOfflineOneDoesNot) {
    const Note first = drawnNote();
    const Note second = drawnNote();
    ASSERT_TRUE(await(storage->storeCachedProfile(
        Profile{.userId = EntityID<UserKind>(alice.userId), .displayName = "Alice"}, 1)));
    const auto model = newModel();
    await(model->load());
    const auto lists = countRequests("GET", noteLists);

    model->toggleChoice(first.noteId);
    model->toggleChoice(second.noteId);
    // Dropped more than once: Qt sends the request again when its connection closed unanswered.
    server.addFault(R"({"method":"DELETE","path":"/api/v1/notes/)" + second.noteId.rawValue +
                    R"(","action":"DROP","count":10})");
    await(model->deleteChosen());
    EXPECT_EQ(cardIds(*model), (std::vector<std::string>{second.noteId}));
    EXPECT_EQ(model->deleteFailures(), 1);
    EXPECT_TRUE(model->deletingIds().empty());
    EXPECT_EQ(hits(lists), 0) << "offline: no re-read";
    clearFaults();
    const auto relists = countRequests("GET", noteLists);

    model->toggleChoice(second.noteId);
    EXPECT_EQ(model->selection(), (std::set<std::string>{second.noteId})) << "chosen again after its failure";
    server.addFault(R"({"method":"DELETE","path":"/api/v1/notes/**","action":"STATUS","status":409})");
    server.addFault(
        R"({"method":"GET","path":"/api/v1/conversations/*/notes","action":"STATUS","status":503})");
    await(model->deleteChosen());
    EXPECT_EQ(model->deleteFailures(), 1) << "counted anew for the run";
    EXPECT_EQ(hits(relists), 1) << "the server's refusal re-reads the notes";
    EXPECT_FALSE(model->loadFailed()) << "without reporting the re-read's failure";
    EXPECT_EQ(cardIds(*model), (std::vector<std::string>{second.noteId}));

    // Nothing chosen: nothing happens.
    await(model->deleteChosen());
    EXPECT_EQ(model->deleteFailures(), 1);
}

TEST_F(ConversationModelTest, AChosenNoteThatLeavesTheNotesIsNoLongerChosen) {
    const Note kept = drawnNote();
    const Note gone = drawnNote();
    const auto model = newModel();
    await(model->load());
    model->toggleChoice(kept.noteId);
    model->toggleChoice(gone.noteId);
    ASSERT_EQ(server.sendAs(alice, "DELETE", "api/v1/notes/" + gone.noteId.rawValue).status, 204);
    clock += 1h;
    await(model->reload());
    EXPECT_EQ(model->selection(), (std::set<std::string>{kept.noteId}));
    EXPECT_EQ(model->chosenNoteIDs().others, (std::vector<std::string>{kept.noteId})) << "me is not known";
    ASSERT_EQ(server.sendAs(alice, "DELETE", "api/v1/notes/" + kept.noteId.rawValue).status, 204);
    clock += 1h;
    await(model->reload());
    EXPECT_TRUE(model->selection().empty()) << "an emptied choice ends choosing";
}

TEST_F(ConversationModelTest, TheLocalRefreshShowsDraftsPendingRevisionsAndDropsStalePictures) {
    const Note queued = drawnNote();
    const Note blocked = drawnNote();
    const Note drawing = drawnNote();
    saveDraft("draft:" + conversationId.rawValue, true);
    ASSERT_TRUE(await(drafts.saveComposite(solidPNG(3, 4), "draft:" + conversationId.rawValue)));
    saveDraft(drawing.noteId, true);
    saveDraft(queued.noteId, false);
    ASSERT_TRUE(await(storage->saveDraft(DraftRecord{blocked.noteId, "not a draft", 1})));
    await(scheduler->suspend());
    ASSERT_TRUE(
        await(outbox.enqueue(queued.noteId, 1, {stroke("q")}, std::nullopt, std::nullopt, std::nullopt)));
    ASSERT_TRUE(await(storage->enqueuePendingRevision(PendingRevisionRecord{
        .pendingId = newLowerCaseUUID(), .noteId = blocked.noteId, .state = PendingState::blocked})));

    const auto model = newModel();
    await(model->load());
    ASSERT_TRUE(model->newNote());
    EXPECT_EQ(model->newNote()->picture, drafts.compositeURL("draft:" + conversationId.rawValue));
    EXPECT_EQ(model->inProgress(), (std::map<std::string, InProgress>{{drawing.noteId, InProgress{}}}))
        << "a draft without unsaved work or one that does not decode is not in progress";
    EXPECT_FALSE(model->showsEmptyNotes());
    ASSERT_EQ(model->cards().size(), 3u);
    EXPECT_EQ(model->cards().front().note.noteId, queued.noteId) << "its queued row sorts it first";
    for (const NoteCard& card : model->cards()) {
        EXPECT_EQ(card.posting, card.id() == queued.noteId) << card.id();
        EXPECT_EQ(card.failed, card.id() == blocked.noteId) << card.id();
        EXPECT_TRUE(card.picture) << card.id();
        EXPECT_EQ(card.imageGeneration, model->pictureGeneration());
    }
    EXPECT_TRUE(model->hasPending(blocked.noteId));
    EXPECT_FALSE(model->hasPending(drawing.noteId));

    // A note that left the notes loses its picture.
    ASSERT_EQ(server.sendAs(alice, "DELETE", "api/v1/notes/" + drawing.noteId.rawValue).status, 204);
    await(model->refreshNotes(false));
    EXPECT_FALSE(model->pictures().contains(drawing.noteId));
    EXPECT_TRUE(model->inProgress().empty());
    ASSERT_TRUE(await(drafts.remove("draft:" + conversationId.rawValue)));
    await(model->reloadFromCache());
    EXPECT_FALSE(model->newNote());
}

TEST_F(ConversationModelTest, ContributorsAreNamedWhenTwoOrMoreDrewAndFirstByTheMembers) {
    ASSERT_TRUE(await(conversations->refresh()));
    const Note both = newNote();
    const auto bobs =
        Mark::ink(*Stroke::make("b", bob.userId, bob.deviceId, DrawingTool::pen, 0xFF202020, 0.03f,
                                {{0.1f, 0.1f, {}, {}}, {0.9f, 0.2f, {}, {}}}, 1, {}, {}));
    ASSERT_TRUE(await(publisher->publishRevision({both.noteId, 0, {stroke("a"), bobs}, {}, {}, {}})));
    const Note alone = drawnNote();
    ASSERT_TRUE(await(storage->storeCachedPeerProfile(
        PeerProfile{.userId = EntityID<UserKind>(bob.userId), .displayName = "Robert"}, 1)));
    const auto model = newModel();
    await(model->load());
    EXPECT_TRUE(eventually([&] { return model->contributors().contains(both.noteId); }));
    EXPECT_EQ(model->contributors().at(both.noteId), (std::vector<std::string>{"Alice", "Bob"}))
        << "members' names before cached profiles";
    EXPECT_FALSE(model->contributors().contains(alone.noteId));
    const auto card = std::ranges::find(model->cards(), both.noteId, &NoteCard::id);
    ASSERT_NE(card, model->cards().end());
    EXPECT_EQ(card->contributors, (std::vector<std::string>{"Alice", "Bob"}));
}

TEST_F(ConversationModelTest, EarlierPicturesLoadOncePerRevisionAndAreShared) {
    const Note note = drawnNote(3);
    const Revision oldest = revisionsOf(note.noteId).front();
    // An incomplete chain, so that a load reads the list from the server.
    const auto firstOnly = [&] {
        return await(storage->storeRevisions({oldest}, note.noteId, 1)).has_value();
    };
    ASSERT_TRUE(firstOnly());
    // Read just now: the load shows the cached note without asking the server again, and its one
    // prefetch, which goes on after the load, completes the chain. It must be over before the count.
    reads->recordRead(EntityID<ConversationKind>(conversationId));
    const auto prefetched = countRequests("GET", "/api/v1/notes/*/revisions");
    const auto model = newModel();
    await(model->load());
    ASSERT_TRUE(eventually([&] {
        const auto cached = await(storage->cachedRevisions(note.noteId));
        return hits(prefetched) == 1 && cached && cached->size() == 3u;
    }));
    clearFaults();
    ASSERT_TRUE(firstOnly());
    const auto lists = countRequests("GET", "/api/v1/notes/*/revisions");
    std::vector<std::vector<EarlierPicture>> answers;
    const auto ask = [&answers, &model]() -> QCoro::Task<> {
        answers.push_back(co_await model->earlierPictures(model->notes().front().noteId));
    };
    TaskScope asking;
    asking.start(ask());
    asking.start(ask());
    EXPECT_TRUE(eventually([&] { return asking.isIdle(); }));
    EXPECT_EQ(hits(lists), 1) << "one load for both";
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].size(), 2u);
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(model->cards().front().earlier, answers[0]);
    EXPECT_EQ(await(model->earlierPictures(note.noteId)), answers[0]);
    EXPECT_EQ(hits(lists), 1) << "kept";
    EXPECT_TRUE(await(model->earlierPictures(EntityID<NoteKind>(newLowerCaseUUID()))).empty());

    // A new revision makes the kept pictures the note's no longer.
    ASSERT_TRUE(await(publisher->publishRevision({note.noteId, 3, {stroke("late")}, {}, {}, {}})));
    clock += 1h;
    await(model->reload());
    EXPECT_TRUE(model->cards().front().earlier.empty());
    EXPECT_EQ(await(model->earlierPictures(note.noteId)).size(), 3u);
    EXPECT_EQ(model->cards().front().earlier.size(), 3u);
}

TEST_F(ConversationModelTest, ARetryPutsOnlyTheNotesBlockedRevisionsBackAndAsksForASend) {
    const Note note = drawnNote();
    const Note other = drawnNote();
    await(scheduler->suspend());
    const auto row =
        await(outbox.enqueue(note.noteId, 1, {stroke("again")}, std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(row);
    PendingRevisionRecord stuck = *row;
    stuck.state = PendingState::blocked;
    stuck.attempts = 7;
    ASSERT_TRUE(await(storage->enqueuePendingRevision(stuck)));
    const PendingRevisionRecord othersRow{
        .pendingId = newLowerCaseUUID(), .noteId = other.noteId, .state = PendingState::blocked};
    ASSERT_TRUE(await(storage->enqueuePendingRevision(othersRow)));

    // Without a scheduler the model drains once through the reads.
    auto bare = std::make_shared<ConversationReads>(*notes, outbox, std::weak_ptr<OutboxScheduler>(), drafts,
                                                    std::nullopt, conversations, std::nullopt);
    const auto model = std::make_unique<ConversationModel>(EntityID<ConversationKind>(conversationId),
                                                           std::nullopt, bare, nullptr);
    await(model->load());
    ASSERT_TRUE(model->cards().size() == 2u);
    await(model->retrySending(note.noteId));
    EXPECT_TRUE(eventually([&] { return serverRevisions(note.noteId) == 2u; })) << "sent";
    await(outbox.drain()); // joins the drain under way until it has removed the row
    const auto left = await(storage->pendingRevisions()).value();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().noteId, other.noteId) << "another note's blocked row stays";
    bare->end();
}

TEST_F(ConversationModelTest, CommentCountsFollowTheCommentStore) {
    const Note note = drawnNote();
    const auto model = newModel();
    TaskScope watch;
    watch.start(model->watchComments(watch.token()));
    EXPECT_FALSE(watch.isIdle());
    storeComment(note.noteId, "c1");
    comments->notifyWatchers();
    EXPECT_TRUE(eventually([&] { return model->commentCounts().contains(note.noteId); }));
    EXPECT_EQ(model->commentCounts().at(note.noteId), 1);
    watch.cancelAll();
    EXPECT_TRUE(eventually([&] { return watch.isIdle(); }));

    NoteRepository withoutComments(context(), *media, files);
    auto bare = std::make_shared<ConversationReads>(withoutComments, outbox, scheduler, drafts, std::nullopt,
                                                    nullptr, std::nullopt);
    const auto lone = std::make_unique<ConversationModel>(EntityID<ConversationKind>(conversationId),
                                                          std::nullopt, bare, nullptr);
    await(lone->watchComments(CancellationToken()));
    EXPECT_TRUE(lone->commentCounts().empty()) << "ends at once";
    bare->end();
}

TEST_F(ConversationModelTest, AnOutboxChangeRereadsTheNotesAndAReleasedModelStoresNothing) {
    const auto model = newModel();
    await(model->load());
    TaskScope watch;
    watch.start(model->watchOutbox(watch.token()));
    const Note note = drawnNote();
    ASSERT_TRUE(await(notes->refreshNotes(conversationId)));
    ASSERT_TRUE(
        await(outbox.enqueue(note.noteId, 1, {stroke("x")}, std::nullopt, std::nullopt, std::nullopt)));
    EXPECT_TRUE(eventually([&] { return model->cards().size() == 1u && model->cards().front().posting; }));
    watch.cancelAll();
    EXPECT_TRUE(eventually([&] { return watch.isIdle(); }));

    // The owner of a model's load goes, with the model, while the server's answer is on its way.
    const auto held = hold("GET", "/api/v1/conversations/*/notes");
    struct Owner {
        std::unique_ptr<ConversationModel> model;
        TaskScope tasks;
    };
    auto owner = std::make_unique<Owner>(newModel());
    const QPointer<ConversationModel> gone = owner->model.get();
    clock += 1h;
    owner->tasks.start(owner->model->load());
    EXPECT_TRUE(eventually([&] { return hits(held) == 1; }));
    release(held);
    owner.reset();
    EXPECT_TRUE(gone.isNull()) << "its going waited for the load, which ended before the model went";
}

} // namespace
} // namespace orvi::testing
