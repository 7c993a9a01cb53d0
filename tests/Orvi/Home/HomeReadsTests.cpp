#include "Orvi/Domain/CanonicalUUID.h"
#include "tests/Orvi/Home/HomeTesting.h"

#include <QTimer>

#include <filesystem>
#include <fstream>

namespace orvi::testing {
namespace {

using HomeReadsTest = HomeTest;

const HomeLayoutChoices pinned{.sizes = {{"a", TileSize::twoByTwo}},
                               .pins = {{"a", TilePin{0, 0, 1, 7}}},
                               .partnerSlot = std::nullopt,
                               .spots = {{"a", TileSpot{0, 0, 1}}, {"b", TileSpot{0, 2, 0}}},
                               .autoSizes = {{"b", TileSize::oneByOne}}};

std::string encoded(const HomeLayoutChoices& choices) {
    return json::dump(choices.toJson()).value();
}

TEST_F(HomeReadsTest, TheStoredLayoutIsReadAsItsChoicesAndRegriddedOnceForAnotherGrid) {
    EXPECT_EQ(reads->layoutChoices(), HomeLayoutChoices());
    EXPECT_EQ(storedLayout(), encoded(HomeLayoutChoices())) << "a first start stores the empty choices";
    EXPECT_EQ(storedGrid(), 2);

    struct Case {
        const char* name;
        std::optional<SettingValue> layout;
        std::optional<int64_t> grid;
        HomeLayoutChoices answer;
        std::optional<std::string> storedAfter;
    };
    const auto regridded = regridHome(pinned);
    const std::vector<Case> cases = {
        {"current grid", SettingData{encoded(pinned)}, 2, pinned, encoded(pinned)},
        {"no grid version", SettingData{encoded(pinned)}, std::nullopt, regridded, encoded(regridded)},
        {"grid 1", SettingData{encoded(pinned)}, 1, regridded, encoded(regridded)},
        {"grid 3", SettingData{encoded(pinned)}, 3, regridded, encoded(regridded)},
        {"garbage", SettingData{"{not json"}, 2, HomeLayoutChoices(), "{not json"},
        {"text instead of data", std::string(encoded(pinned)), 2, HomeLayoutChoices(), std::nullopt},
        {"a key missing", SettingData{R"({"sizes":{},"pins":{},"spots":{}})"}, 2, HomeLayoutChoices(),
         R"({"sizes":{},"pins":{},"spots":{}})"},
    };
    for (const auto& each : cases) {
        ASSERT_TRUE(preferences.reset());
        if (each.layout) {
            ASSERT_TRUE(preferences.set(HomeReads::layoutKey, *each.layout));
        }
        if (each.grid) {
            ASSERT_TRUE(preferences.set(HomeReads::gridKey, *each.grid));
        }
        EXPECT_EQ(reads->layoutChoices(), each.answer) << each.name;
        EXPECT_EQ(storedLayout(), each.storedAfter) << each.name;
        EXPECT_EQ(storedGrid(), each.grid || each.storedAfter ? 2 : -1) << each.name;
        EXPECT_EQ(reads->layoutChoices(), each.answer) << each.name << ", read again";
        EXPECT_EQ(storedLayout(), each.storedAfter) << each.name << ": a second read writes nothing";
    }
}

TEST_F(HomeReadsTest, ThePartnerIsTheOldestPartnerRelationshipCachedOrFetched) {
    EXPECT_EQ(await(reads->cachedPartnerId()), std::nullopt);
    ASSERT_TRUE(await(storage->replaceCachedRelationships({
        Relationship{"r1", RelationshipType::friend_, 1, "u-friend"},
        Relationship{"r2", RelationshipType::partner, 30, "u-newer"},
        Relationship{"r3", RelationshipType::partner, 20, "u-older"},
    })));
    EXPECT_EQ(await(reads->cachedPartnerId()), "u-older");

    EXPECT_EQ(await(reads->refreshPartnerId()), std::nullopt) << "Alice and Bob are friends";
    EXPECT_EQ(await(reads->cachedPartnerId()), std::nullopt) << "written through";
    const auto proposal = server.sendAs(bob, "POST", "api/v1/partner-requests", userReference(alice))
                              .as<api::PartnerRequestResponseDTO>(201);
    ASSERT_EQ(
        server.sendAs(alice, "POST", "api/v1/partner-requests/" + *proposal.requestId + "/accept").status,
        200);
    EXPECT_EQ(await(reads->refreshPartnerId()), bob.userId);

    server.addFault(R"({"path":"/api/v1/relationships","action":"STATUS","status":503})");
    EXPECT_EQ(await(reads->refreshPartnerId()), std::nullopt);
}

TEST_F(HomeReadsTest, OnlyAnIncomingPendingRequestRaisesItsFlagAndEitherFailureAnswersNothing) {
    EXPECT_EQ(await(reads->requestAttention()), (RequestAttention{false, false}));
    auto carol = server.enroll("carol", "Carol");
    ASSERT_EQ(server.sendAs(alice, "POST", "api/v1/partner-requests", userReference(carol)).status, 201);
    EXPECT_EQ(await(reads->requestAttention()), (RequestAttention{false, false})) << "outgoing";
    ASSERT_EQ(server.sendAs(bob, "POST", "api/v1/partner-requests", userReference(alice)).status, 201);
    EXPECT_EQ(await(reads->requestAttention()), (RequestAttention{true, false}));

    const auto friends =
        server.addFault(R"({"path":"/api/v1/friend-requests","action":"STATUS","status":503,"code":"DOWN"})");
    const auto failed = await(reads->requestAttention());
    ASSERT_FALSE(failed);
    EXPECT_EQ(domainError(failed.error()), DomainError::service(503, "DOWN"));
    EXPECT_EQ(hits(friends), 1);

    server.addFault(R"({"path":"/api/v1/partner-requests","action":"TRUNCATE","keptBytes":2})");
    const auto skipped = countRequests("GET", "/api/v1/friend-requests");
    const auto offline = await(reads->requestAttention());
    ASSERT_FALSE(offline);
    EXPECT_EQ(domainError(offline.error()), DomainError::offline());
    EXPECT_EQ(hits(skipped), 0) << "the second list is not asked for after the first failed";
}

TEST_F(HomeReadsTest, TheOwnIdAndTheCommentsComeFromTheLocalStore) {
    EXPECT_EQ(await(reads->selfUserId()), std::nullopt);
    ASSERT_TRUE(await(storage->storeCachedProfile(
        Profile{.userId = EntityID<UserKind>(alice.userId), .displayName = "Alice"}, 1)));
    EXPECT_EQ(await(reads->selfUserId()), alice.userId);

    const CommentSummary summary{"n1", 2, "k1", bob.userId, "hello", 40};
    ASSERT_TRUE(await(storage->storeCommentSummaries({summary}, {})));
    ASSERT_TRUE(await(storage->markCommentsRead("n2", 30)));
    EXPECT_EQ(await(reads->commentSummaries()), (std::map<std::string, CommentSummary>{{"n1", summary}}));
    EXPECT_EQ(await(reads->commentReadTimes()).at("n2"), 30);

    // Many changes while nobody reads arrive as one.
    auto changes = reads->commentChanges();
    comments->notifyWatchers();
    comments->notifyWatchers();
    EXPECT_TRUE(await(changes.next()));
    QTimer::singleShot(50, [&changes] { changes.close(); });
    EXPECT_EQ(await(changes.next()), std::nullopt) << "nothing more came; closing ends the wait";

    NoteRepository withoutComments(context(), *media, files);
    HomeReads bare(conversations, SocialRepository(context()), withoutComments, outbox, preferences,
                   std::nullopt, GroupRepository(context(), conversations));
    EXPECT_EQ(await(bare.selfUserId()), std::nullopt);
    EXPECT_TRUE(await(bare.commentSummaries()).empty());
    EXPECT_TRUE(await(bare.commentReadTimes()).empty());
    auto none = bare.commentChanges();
    EXPECT_EQ(await(none.next()), std::nullopt) << "ends at once";
}

TEST_F(HomeReadsTest, AWaitingPictureNeedsARowThatIsNotBlockedAndAVerifiedFile) {
    const std::string queued = newLowerCaseUUID();
    const std::string blocked = newLowerCaseUUID();
    const std::string unrendered = newLowerCaseUUID();
    for (const auto& [noteId, state] : {std::pair{queued, PendingState::queued},
                                        {blocked, PendingState::blocked},
                                        {unrendered, PendingState::sending}}) {
        ASSERT_TRUE(await(storage->enqueuePendingRevision(PendingRevisionRecord{
            .pendingId = newLowerCaseUUID(), .noteId = EntityID<NoteKind>(noteId), .state = state})));
    }
    const auto picture = solidPNG(8, 8);
    for (const auto& noteId : {queued, blocked}) {
        notes->cache().store(picture, notePreviewName(EntityID<NoteKind>(noteId)));
    }
    const auto pending = [this](const std::string& noteId) -> std::optional<std::filesystem::path> {
        const auto found = await(reads->pendingPictures({noteId}));
        return found.contains(noteId) ? std::optional(found.at(noteId)) : std::nullopt;
    };
    const auto file = *notes->cache().verifiedFile(notePreviewName(EntityID<NoteKind>(queued)));
    using Found = std::map<std::string, std::filesystem::path>;
    EXPECT_EQ(await(reads->pendingPictures({queued, blocked, unrendered, "../x", "a/b", "a\\b", ".."})),
              (Found{{queued, file}}));
    EXPECT_EQ(pending(queued), file) << "found again";

    // A picture found before is checked again once its file is another.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "not the picture";
    EXPECT_EQ(pending(queued), std::nullopt) << "changed in place";
    notes->cache().store(picture, notePreviewName(EntityID<NoteKind>(queued)));
    EXPECT_EQ(pending(queued), file) << "written again";
    std::filesystem::remove(file);
    EXPECT_EQ(pending(queued), std::nullopt) << "removed";

    // The rows are read again once the outbox has changed.
    const std::string later = newLowerCaseUUID();
    notes->cache().store(picture, notePreviewName(EntityID<NoteKind>(later)));
    EXPECT_EQ(pending(later), std::nullopt);
    ASSERT_TRUE(await(outbox.enqueue(EntityID<NoteKind>(later), 0, {stroke("s")}, std::nullopt, std::nullopt,
                                     std::nullopt)));
    EXPECT_TRUE(pending(later));
}

TEST_F(HomeReadsTest, ARevisionPictureIsTheVerifiedCompositeOrDownloaded) {
    const auto [note, revision] = postedNote();
    const LatestNote latest{note.noteId, revision.revisionId, note.updatedAt};
    const auto downloads = countRequests("GET", "/api/v1/notes/*/revisions/*/download");
    const auto cached = await(reads->previewPicture(latest));
    ASSERT_TRUE(cached);
    EXPECT_EQ(hits(downloads), 0) << "a verified picture asks nothing";

    notes->cache().remove(revisionPartName(revision.revisionId, "composite"));
    const auto downloaded = await(reads->previewPicture(latest));
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(hits(downloads), 1);
    EXPECT_EQ(*downloaded, *cached);

    EXPECT_EQ(await(reads->previewPicture({note.noteId, EntityID<RevisionKind>(newLowerCaseUUID()), 1})),
              std::nullopt);
    EXPECT_EQ(await(reads->previewPicture(
                  {note.noteId, EntityID<RevisionKind>("../" + revision.revisionId.rawValue), 1})),
              std::nullopt);
}

TEST_F(HomeReadsTest, ActionsRefuseANonCanonicalIdWithoutARequest) {
    const auto any =
        server.addFault(R"({"path":"/api/v1/**","action":"DELAY","delayMilliseconds":0,"count":1000})");
    const auto upper = upperCase(conversationId);
    using Action = QCoro::Task<NoteResult<void>> (HomeReading::*)(EntityID<ConversationKind>);
    for (const Action action :
         {&HomeReading::deleteConversation, &HomeReading::leaveGroup, &HomeReading::repairStreak}) {
        const auto refused = await(((*reads).*action)(EntityID<ConversationKind>(upper)));
        ASSERT_FALSE(refused);
        EXPECT_EQ(domainError(refused.error()), DomainError::malformed());
    }
    EXPECT_EQ(hits(any), 0);

    ASSERT_TRUE(await(conversations.refresh()));
    await(reads->forgetConversation(EntityID<ConversationKind>(upper)));
    EXPECT_EQ(await(reads->cachedConversations()).size(), 1u)
        << "forgetting checks nothing and finds nothing";
    await(reads->forgetConversation(conversationId));
    EXPECT_TRUE(await(reads->cachedConversations()).empty());
}

} // namespace
} // namespace orvi::testing
