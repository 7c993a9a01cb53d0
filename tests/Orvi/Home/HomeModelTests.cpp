#include "Orvi/Domain/CanonicalUUID.h"
#include "tests/Orvi/Home/HomeTesting.h"

#include <QPointer>

namespace orvi::testing {
namespace {

using HomeModelTest = HomeTest;

constexpr char conversationsPath[] = "/api/v1/conversations";

TEST_F(HomeModelTest, WithAnEmptyCacheTheModelLoadsOnlyOnceTheFirstRefreshHasEnded) {
    auto model = newModel();
    const auto held = hold("GET", conversationsPath);
    auto start = run([&model] { return model->start(); });
    ASSERT_TRUE(eventually([&] { return hits(held) == 1; }));
    EXPECT_FALSE(model->loaded());
    EXPECT_TRUE(model->tiles().empty());
    release(held);
    ASSERT_TRUE(finishes(start));
    EXPECT_TRUE(model->loaded());
    ASSERT_EQ(model->tiles().size(), 1u);
    EXPECT_EQ(model->tiles().front().id(), conversationId);

    // Offline on a first start: loaded all the same, and empty.
    await(conversations.forgetConversation(conversationId));
    auto offline = newModel();
    server.addFault(R"({"path":"/api/v1/conversations","action":"TRUNCATE","keptBytes":2})");
    await(offline->start());
    EXPECT_TRUE(offline->loaded());
    EXPECT_TRUE(offline->conversations().empty());
}

TEST_F(HomeModelTest, TheCachedListShowsBeforeTheServerIsAsked) {
    ASSERT_TRUE(await(conversations.refresh()));
    auto model = newModel();
    const auto held = hold("GET", conversationsPath);
    auto start = run([&model] { return model->start(); });
    ASSERT_TRUE(eventually([&] { return hits(held) == 1; }));
    EXPECT_TRUE(model->loaded());
    EXPECT_EQ(model->tiles().size(), 1u);

    // A refresh beside the start: both end, and their picture passes collapse.
    auto refresh = run([&model] { return model->refresh(); });
    release(held);
    ASSERT_TRUE(finishes(start));
    ASSERT_TRUE(finishes(refresh));
    EXPECT_FALSE(model->picturing());
    EXPECT_EQ(model->conversations().size(), 1u);
}

TEST_F(HomeModelTest, CallsDuringAPicturePassCauseExactlyOneMorePass) {
    auto missing = cachedGroup(newLowerCaseUUID(), 10);
    missing.latestNote =
        LatestNote{EntityID<NoteKind>(newLowerCaseUUID()), EntityID<RevisionKind>(newLowerCaseUUID()), 10};
    cache({missing});
    const auto downloads = server.addFault(R"({"method":"GET","path":"/api/v1/notes/*/revisions/*/download",)"
                                           R"("action":"HOLD","count":2})");
    auto model = newModel();
    CancellationToken stop;
    auto follow = run([&model, stop] { return model->followConversations(stop); });
    ASSERT_TRUE(eventually([&] { return hits(downloads) == 1; }));
    EXPECT_TRUE(model->picturing());
    for (int call = 0; call < 3; ++call) {
        EXPECT_TRUE(run([&model] { return model->refreshPictures(); })->isIdle()) << "returns at once";
    }
    release(downloads);
    ASSERT_TRUE(eventually([&] { return hits(downloads) == 2; })) << "one more pass";
    const auto later = countRequests("GET", "/api/v1/notes/*/revisions/*/download");
    release(downloads);
    ASSERT_TRUE(eventually([&] { return !model->picturing(); }));
    EXPECT_EQ(hits(later), 0) << "and no third";
    EXPECT_TRUE(model->sources().previews.empty()) << "a picture that cannot be had is asked again later";
    stop.cancel();
    EXPECT_TRUE(finishes(follow));
}

TEST_F(HomeModelTest, PicturesFollowTheNotesTheOutboxAndTheComments) {
    const auto [note, revision] = postedNote();
    ASSERT_TRUE(await(conversations.refresh()));
    auto model = newModel();
    CancellationToken stop;
    auto follow = run([&model, stop] { return model->followConversations(stop); });
    auto outboxLoop = run([&model, stop] { return model->followOutbox(stop); });
    auto commentLoop = run([&model, stop] { return model->followComments(stop); });
    ASSERT_TRUE(eventually([&] { return model->loaded() && !model->picturing(); }));
    ASSERT_EQ(model->tiles().size(), 1u);
    const auto shown = model->tiles().front();
    ASSERT_TRUE(shown.latest);
    EXPECT_EQ(shown.latest->revisionId, revision.revisionId);
    EXPECT_EQ(shown.picture, notes->cache().verifiedFile(revisionPartName(revision.revisionId, "composite")));

    // A drawing queued on a newer note shows its waiting picture.
    Note newer{.noteId = EntityID<NoteKind>(newLowerCaseUUID()),
               .conversationId = EntityID<ConversationKind>(conversationId),
               .updatedAt = wallMillis() + 60000};
    ASSERT_TRUE(await(storage->storeNote(newer, 1)));
    notes->cache().store(solidPNG(8, 8), notePreviewName(newer.noteId));
    ASSERT_TRUE(
        await(outbox.enqueue(newer.noteId, 0, {stroke("w")}, std::nullopt, std::nullopt, std::nullopt)));
    ASSERT_TRUE(eventually([&] { return model->tiles().front().pending.has_value(); }));
    EXPECT_EQ(model->tiles().front().pending->noteId, newer.noteId);
    EXPECT_EQ(model->tiles().front().picture, notes->cache().verifiedFile(notePreviewName(newer.noteId)));

    // A comment store change reads the summaries and read times again.
    ASSERT_TRUE(await(storage->storeCommentSummaries(
        {CommentSummary{newer.noteId, 1, "k", bob.userId, "hey", newer.updatedAt + 1}}, {})));
    comments->notifyWatchers();
    ASSERT_TRUE(eventually([&] { return model->sources().commentSummaries.contains(newer.noteId); }));

    stop.cancel();
    EXPECT_TRUE(finishes(follow));
    EXPECT_TRUE(finishes(outboxLoop));
    EXPECT_TRUE(finishes(commentLoop));
}

TEST_F(HomeModelTest, ASentDrawingBringsTheStreakTheServerCountedForIt) {
    const auto note = newNote();
    ASSERT_TRUE(await(conversations.refresh()));
    auto model = newModel();
    CancellationToken stop;
    auto follow = run([&model, stop] { return model->followConversations(stop); });
    auto outboxLoop = run([&model, stop] { return model->followOutbox(stop); });
    ASSERT_TRUE(eventually([&] { return model->loaded() && !model->picturing(); }));
    ASSERT_FALSE(model->tiles().front().conversation.streak);

    notes->cache().store(solidPNG(8, 8), notePreviewName(note.noteId));
    ASSERT_TRUE(
        await(outbox.enqueue(note.noteId, 0, {stroke("w")}, std::nullopt, std::nullopt, std::nullopt)));
    ASSERT_TRUE(eventually([&] { return model->tiles().front().pending.has_value(); }));
    await(outbox.drain());
    // The sender sees the day its drawing counted, as the receiver does, without another refresh.
    ASSERT_TRUE(eventually([&] {
        const auto& streak = model->tiles().front().conversation.streak;
        return streak && streak->active() && streak->active()->days == 1;
    }));
    EXPECT_FALSE(model->tiles().front().conversation.streak->active()->yourTurn);

    stop.cancel();
    EXPECT_TRUE(finishes(follow));
    EXPECT_TRUE(finishes(outboxLoop));
}

// A drawing that left before the home saw it wait in the outbox still brings the streak the server
// counted for it: a list older than the drawing is asked for again, once.
TEST_F(HomeModelTest, AListOlderThanADrawingHeldHereIsAskedForAgain) {
    ASSERT_TRUE(await(conversations.refresh()));
    auto model = newModel();
    CancellationToken stop;
    auto follow = run([&model, stop] { return model->followConversations(stop); });
    ASSERT_TRUE(eventually([&] { return model->loaded() && !model->picturing(); }));
    ASSERT_FALSE(model->tiles().front().conversation.streak);

    const auto lists = countRequests("GET", "/api/v1/conversations");
    postedNote();
    await(conversations.notifyWatchers());
    ASSERT_TRUE(eventually([&] {
        const auto& streak = model->tiles().front().conversation.streak;
        return streak && streak->active() && streak->active()->days == 1;
    }));
    EXPECT_FALSE(model->tiles().front().conversation.streak->active()->yourTurn);
    ASSERT_TRUE(eventually([&] { return !model->picturing(); }));
    EXPECT_EQ(hits(lists), 1) << "asked once";

    stop.cancel();
    EXPECT_TRUE(finishes(follow));
}

TEST_F(HomeModelTest, AnOwnIdNotYetKnownIsReadAgainWithTheNextList) {
    // After a sign-out the store holds no profile until the new session's refresh writes it.
    ASSERT_TRUE(await(conversations.refresh()));
    auto model = newModel();
    CancellationToken stop;
    auto follow = run([&model, stop] { return model->followConversations(stop); });
    auto commentLoop = run([&model, stop] { return model->followComments(stop); });
    ASSERT_TRUE(eventually([&] { return model->loaded() && !model->picturing(); }));
    EXPECT_EQ(model->sources().selfUserId, std::nullopt);
    ASSERT_TRUE(await(storage->storeCachedProfile(
        Profile{.userId = EntityID<UserKind>(alice.userId), .displayName = "Alice"}, 1)));
    await(conversations.notifyWatchers());
    EXPECT_TRUE(eventually([&] { return model->sources().selfUserId == alice.userId; }));
    stop.cancel();
    EXPECT_TRUE(finishes(follow));
    EXPECT_TRUE(finishes(commentLoop));
}

TEST_F(HomeModelTest, ALoadGoesWithItsOwnerAndEndedReadsWaitForTheLoadInFlight) {
    ASSERT_TRUE(await(conversations.refresh()));
    // The owner goes, and the model with it, while the load waits for the server.
    struct Owner {
        std::unique_ptr<HomeModel> model;
        TaskScope tasks;
    };
    auto owner = std::make_unique<Owner>(newModel());
    const QPointer<HomeModel> gone = owner->model.get();
    const auto first = hold("GET", conversationsPath);
    owner->tasks.start(owner->model->start());
    ASSERT_TRUE(eventually([&] { return hits(first) == 1; }));
    QTimer::singleShot(0, [&] { release(first); });
    owner.reset();
    EXPECT_TRUE(gone.isNull());

    auto model = newModel();
    const auto held = hold("GET", conversationsPath);
    auto start = run([&model] { return model->start(); });
    ASSERT_TRUE(eventually([&] { return hits(held) == 1; }));

    // The answer comes while the end waits.
    QTimer::singleShot(0, [&] { release(held); });
    reads->end();
    EXPECT_TRUE(start->isIdle()) << "the request in flight was waited for";

    // Later calls reach none of the services.
    EXPECT_TRUE(await(reads->cachedConversations()).empty());
    EXPECT_FALSE(await(reads->refreshConversations()));
    auto watch = reads->watchConversations();
    EXPECT_EQ(await(watch.next()), std::nullopt);
    auto late = newModel();
    await(late->start());
    EXPECT_TRUE(late->tiles().empty());
}

TEST_F(HomeModelTest, AnUnchangedListAnnouncesNothing) {
    ASSERT_TRUE(await(conversations.refresh()));
    auto model = newModel();
    await(model->start());
    int changes = 0;
    QObject::connect(model.get(), &ObservableObject::changed, [&changes] { ++changes; });
    await(model->refresh());
    EXPECT_EQ(changes, 0);
}

TEST_F(HomeModelTest, TheStoredLayoutSurvivesAListThatArrivesBeforeStart) {
    ASSERT_TRUE(await(conversations.refresh()));
    const HomeLayoutChoices stored{.sizes = {{conversationId, TileSize::fullPage}},
                                   .pins = {{conversationId, TilePin{0, 0, 0, 5}}},
                                   .partnerSlot = 1,
                                   .spots = {},
                                   .autoSizes = {}};
    reads->saveLayout(stored);
    auto model = newModel();
    loadFromCache(*model);
    const auto kept = HomeLayoutChoices::fromJson(*json::parse(*storedLayout()));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->pins, stored.pins);
    EXPECT_EQ(kept->sizes, stored.sizes);
    EXPECT_EQ(kept->partnerSlot, 1);
    EXPECT_EQ(kept->spots.at(conversationId), (TileSpot{0, 0, 0}));
    EXPECT_EQ(model->settlement().placements.front().size, TileSize::fullPage);
}

} // namespace
} // namespace orvi::testing
