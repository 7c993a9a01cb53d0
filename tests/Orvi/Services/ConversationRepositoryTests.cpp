#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Services/ConversationRepository.h"
#include "tests/Orvi/Services/ServicesTesting.h"

#include <algorithm>

namespace orvi::testing {
namespace {

constexpr char offlineConversations[] =
    R"({"method":"GET","path":"/api/v1/conversations","action":"TRUNCATE","keptBytes":3})";

class ConversationRepositoryTest : public ServicesTest {
  protected:
    ConversationRepository conversations{context()};

    std::vector<Storage::CachedConversationRow> rows() {
        return await(storage->cachedConversationRows())
            .value_or(std::vector<Storage::CachedConversationRow>());
    }
    std::optional<Storage::CachedConversationRow> row(const std::string& id) {
        const auto all = rows();
        const auto found =
            std::ranges::find(all, id, [](const auto& each) { return each.conversation.conversationId; });
        return found == all.end() ? std::nullopt : std::optional(*found);
    }
    static Storage::CachedConversationRow cachedRow(ConversationType type, int64_t updatedAt,
                                                    int64_t cachedAt, std::string id = newLowerCaseUUID()) {
        return {Conversation{.conversationId = EntityID<ConversationKind>(std::move(id)),
                             .type = type,
                             .updatedAt = updatedAt},
                cachedAt};
    }
    void cache(std::vector<Storage::CachedConversationRow> cached) {
        ASSERT_TRUE(await(storage->replaceCachedConversations(std::move(cached))));
    }
    // The next list the watch gives, into `told` as it comes.
    static QCoro::Task<> nextInto(ConversationRepository::Watch& watch,
                                  std::optional<std::vector<Conversation>>& told) {
        told = co_await watch.next();
    }
    // The next list the watch gives, waiting for it.
    std::vector<Conversation> next(ConversationRepository::Watch& watch) {
        auto list = await(watch.next());
        EXPECT_TRUE(list);
        return list.value_or(std::vector<Conversation>());
    }
};

TEST_F(ConversationRepositoryTest, RefreshMergesTheServersListIntoTheCache) {
    constexpr int64_t later = 4102444800000; // 2100
    const auto goneGroup = cachedRow(ConversationType::group, 10, 1);
    const auto goneDirect = cachedRow(ConversationType::direct, 10, 1);
    const auto directCachedMeanwhile = cachedRow(ConversationType::direct, 10, later);
    cache({cachedRow(ConversationType::direct, later, 1, conversationId), goneGroup, goneDirect,
           directCachedMeanwhile});
    ASSERT_TRUE(await(storage->storeNote(Note{.noteId = EntityID<NoteKind>(newLowerCaseUUID()),
                                              .conversationId = goneDirect.conversation.conversationId},
                                         1)));

    const auto fresh = await(conversations.refresh());
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->size(), 1u);
    EXPECT_EQ(fresh->front().conversationId, conversationId);
    EXPECT_LT(fresh->front().updatedAt, later);
    ASSERT_EQ(fresh->front().members.size(), 2u);

    EXPECT_EQ(row(conversationId)->conversation.updatedAt, later) << "a later cached time is kept";
    EXPECT_TRUE(row(goneGroup.conversation.conversationId)->conversation.inaccessible);
    EXPECT_EQ(row(goneGroup.conversation.conversationId)->cachedAt, 1);
    EXPECT_EQ(row(goneDirect.conversation.conversationId), std::nullopt);
    EXPECT_TRUE(await(storage->cachedNotes(goneDirect.conversation.conversationId))->empty());
    EXPECT_FALSE(row(directCachedMeanwhile.conversation.conversationId)->conversation.inaccessible);
}

TEST_F(ConversationRepositoryTest, WatchersSeeTheCachedListAfterEveryChangeAndAnEmptyOneAtReset) {
    auto watch = conversations.watchConversations();
    EXPECT_TRUE(next(watch).empty());

    ASSERT_TRUE(await(conversations.refresh()));
    EXPECT_EQ(next(watch).size(), 1u);
    EXPECT_EQ(conversations.liveNotes().count(conversationId), 1u);

    await(conversations.markInaccessible(conversationId));
    EXPECT_TRUE(next(watch).front().inaccessible);

    conversations.reset();
    EXPECT_TRUE(next(watch).empty());
    EXPECT_TRUE(conversations.liveNotes().empty());
    EXPECT_EQ(rows().size(), 1u) << "reset leaves the store alone";

    await(conversations.forgetConversation(conversationId));
    EXPECT_TRUE(next(watch).empty());
    EXPECT_TRUE(rows().empty());
}

TEST_F(ConversationRepositoryTest, ACacheThatCannotBeReadTellsTheWatchersNothing) {
    auto watch = conversations.watchConversations();
    EXPECT_TRUE(next(watch).empty());
    ASSERT_TRUE(await(conversations.refresh()));
    ASSERT_EQ(next(watch).size(), 1u);

    std::optional<std::vector<Conversation>> told;
    auto listening = nextInto(watch, told);
    auto db = SQLiteConnection::open(storeFile(), SQLiteConnection::Access::readWrite);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute("ALTER TABLE CachedConversation RENAME TO UnreadableConversation"));
    ASSERT_TRUE(await(conversations.refresh()));
    EXPECT_FALSE(told) << "the unreadable cache was told as a list of " << told->size();

    ASSERT_TRUE(db->execute("ALTER TABLE UnreadableConversation RENAME TO CachedConversation"));
    await(conversations.markInaccessible(conversationId));
    await(std::move(listening));
    ASSERT_TRUE(told);
    ASSERT_EQ(told->size(), 1u);
    EXPECT_TRUE(told->front().inaccessible);
}

TEST_F(ConversationRepositoryTest, OfflineAnswersTheCacheOrFails) {
    server.addFault(offlineConversations);
    const auto empty = await(conversations.refresh());
    ASSERT_FALSE(empty);
    EXPECT_EQ(domainError(empty.error()), DomainError::offline());

    cache({cachedRow(ConversationType::group, 5, 1)});
    server.addFault(offlineConversations);
    const auto cached = await(conversations.refresh());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), 1u);
}

TEST_F(ConversationRepositoryTest, ASessionChangeDuringTheRequestEndsInACancellationWithNoEffect) {
    cache({cachedRow(ConversationType::direct, 5, 1)});
    signOutDuringNextRequest();
    const auto fresh = await(conversations.refresh());
    ASSERT_FALSE(fresh);
    EXPECT_TRUE(std::holds_alternative<CancellationError>(fresh.error()));
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_TRUE(conversations.liveNotes().empty());
}

TEST_F(ConversationRepositoryTest, ASignOutWhileTheListIsWrittenStoresNoCommentSummaries) {
    int told = 0;
    ConversationRepository withComments(context(), [&told] { ++told; });
    // Read at the start and after the answer; the sign-out lands while the list is written.
    signOutAfterGenerationReads(2);
    ASSERT_TRUE(await(withComments.refresh()));
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(told, 0) << "the signed-out account's summaries were written";
}

TEST_F(ConversationRepositoryTest, AStoreThatRefusesEveryWriteStillAnswers) {
    breakWritesOf("CachedConversation");
    const auto fresh = await(conversations.refresh());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->size(), 1u);
    EXPECT_TRUE(rows().empty());
}

TEST_F(ConversationRepositoryTest, RepairsLeftIsTheServersCountAndFailsAsEveryRequest) {
    const auto left = await(conversations.repairsLeft());
    ASSERT_TRUE(left);
    EXPECT_EQ(*left, std::optional<int64_t>(3));

    server.addFault(R"({"path":"/api/v1/me/streak-repairs","action":"STATUS","status":503,"code":"BUSY"})");
    const auto refused = await(conversations.repairsLeft());
    ASSERT_FALSE(refused);
    EXPECT_EQ(domainError(refused.error()), DomainError::service(503, "BUSY"));

    server.addFault(R"({"path":"/api/v1/me/streak-repairs","action":"TRUNCATE","keptBytes":3})");
    const auto offline = await(conversations.repairsLeft());
    ASSERT_FALSE(offline);
    EXPECT_EQ(domainError(offline.error()), DomainError::offline());
}

TEST_F(ConversationRepositoryTest, DeletingForTheUserForgetsTheCachedConversation) {
    ASSERT_TRUE(await(conversations.refresh()));
    ASSERT_TRUE(await(conversations.deleteConversation(conversationId)));
    EXPECT_TRUE(rows().empty());

    const auto refused = await(conversations.deleteConversation("ABC"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(domainError(refused.error()), DomainError::malformed());
}

} // namespace
} // namespace orvi::testing
