#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/Conversations/ConversationMenuWork.h"
#include "Orvi/Services/Contacts.h"
#include "Orvi/Services/PushRegistration.h"
#include "tests/Orvi/Conversations/ConversationTesting.h"

#include <algorithm>

// The menu's work over Alice's real contacts service, reads and preferences, against the
// development backend.
namespace orvi::testing {
namespace {
namespace menuWork {

class ConversationMenuWorkTest : public ConversationTest {
  protected:
    std::string relationshipWith(const TestDevServer::Device& peer) {
        const auto list = server.sendAs(alice, "GET", "api/v1/relationships").as<api::RelationshipListDTO>();
        const auto found = std::ranges::find(list.relationships, peer.userId,
                                             [](const auto& each) { return each.peer.userId; });
        return found == list.relationships.end() ? "" : found->relationshipId;
    }
    // The user's proposal to that person, which the backend must answer.
    std::optional<PendingRequest> proposalTo(const std::string& userId) {
        const auto found = await(work.pendingProposal(EntityID<UserKind>(userId)));
        EXPECT_TRUE(found) << userId;
        return found ? *found : std::nullopt;
    }
    std::vector<std::string> mutedList() const {
        return preferences.stringList(PushRegistration::mutedKey, {"unread"});
    }

    std::shared_ptr<Contacts> contacts = std::make_shared<Contacts>(context(), conversations);
    Preferences preferences{std::make_shared<SettingsFile>(root() / "defaults.json")};
    int mutesChanged = 0;
    ConversationMenuWork work{contacts, reads, preferences, [this] { ++mutesChanged; }};
};

TEST_F(ConversationMenuWorkTest, TheMutedListIsRewrittenWholeAndSortedAndEveryChangeIsTold) {
    ASSERT_TRUE(preferences.set(PushRegistration::mutedKey, std::string("not a list")));
    EXPECT_FALSE(work.isMuted("b"));
    struct Change {
        std::string id;
        bool muted;
        std::vector<std::string> list;
    };
    const std::vector<Change> changes{
        {"b", true, {"b"}}, // the stored value of another kind counts as empty
        {"B", true, {"B", "b"}},
        {"a", true, {"B", "a", "b"}},
        {"a", true, {"B", "a", "b"}}, // already muted: written again
        {"c", false, {"B", "a", "b"}},
        {"B", false, {"a", "b"}},
    };
    for (std::size_t index = 0; index < changes.size(); ++index) {
        const Change& change = changes[index];
        work.setMuted(EntityID<ConversationKind>(change.id), change.muted);
        EXPECT_EQ(mutedList(), change.list) << index;
        EXPECT_EQ(work.isMuted(EntityID<ConversationKind>(change.id)), change.muted) << index;
        EXPECT_EQ(mutesChanged, int(index) + 1);
    }
}

TEST_F(ConversationMenuWorkTest, TheCacheAnswersTheReadsAndTheBackendTheProposals) {
    EXPECT_EQ(await(work.cachedRelationships()), std::nullopt) << "never synced";
    ASSERT_TRUE(await(conversations->refresh()));
    ASSERT_TRUE(await(storage->storeCachedProfile(
        Profile{.userId = EntityID<UserKind>(alice.userId), .displayName = "Alice"}, 1)));
    EXPECT_EQ(await(work.me()), alice.userId);
    const auto conversation = await(work.conversation(conversationId));
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->conversationId, conversationId);
    const auto relationships = await(work.refreshRelationships());
    ASSERT_TRUE(relationships);
    ASSERT_EQ(relationships->size(), 1u);
    EXPECT_EQ(await(work.cachedRelationships()), *relationships) << "written through";

    EXPECT_EQ(proposalTo(bob.userId), std::nullopt);
    ASSERT_TRUE(await(work.proposePartner(EntityID<UserKind>(bob.userId))));
    const auto carol = server.enroll("carol", "Carol");
    server.sendAs(carol, "POST", "api/v1/partner-requests", R"({"userId":")" + alice.userId + R"("})");
    const auto waiting = proposalTo(bob.userId);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->otherUserId, bob.userId);
    EXPECT_EQ(waiting->direction, PendingRequest::Direction::outgoing);
    EXPECT_EQ(proposalTo(carol.userId), std::nullopt) << "an incoming proposal is not the user's";

    ASSERT_TRUE(await(work.cancelProposal(waiting->requestId)));
    EXPECT_EQ(proposalTo(bob.userId), std::nullopt);
}

TEST_F(ConversationMenuWorkTest, RelationshipsEndByTheirOwnIds) {
    const auto byUser = await(work.removeFriend(bob.userId));
    ASSERT_FALSE(byUser);
    EXPECT_EQ(domainError(byUser.error()), DomainError::service(404, "NOT_FOUND"))
        << "the backend knows no relationship by the person's id";
    EXPECT_FALSE(relationshipWith(bob).empty());

    const auto proposal =
        server.sendAs(bob, "POST", "api/v1/partner-requests", R"({"userId":")" + alice.userId + R"("})")
            .as<api::PartnerRequestResponseDTO>(201);
    ASSERT_TRUE(proposal.requestId);
    ASSERT_TRUE(await(contacts->acceptPartnerRequest(
        PendingRequest{.requestId = *proposal.requestId, .otherUserId = bob.userId})));
    ASSERT_TRUE(await(work.removePartner(relationshipWith(bob))));
    const auto friends = await(work.cachedRelationships());
    ASSERT_TRUE(friends && friends->size() == 1);
    EXPECT_EQ(friends->front().type, RelationshipType::friend_);

    ASSERT_TRUE(await(conversations->refresh()));
    ASSERT_TRUE(await(work.conversation(conversationId)));
    ASSERT_TRUE(await(work.removeFriend(relationshipWith(bob))));
    EXPECT_EQ(relationshipWith(bob), "");
    // The two no longer see each other's notes: their conversation is gone from this device too.
    EXPECT_FALSE(await(work.conversation(conversationId)));
}

TEST_F(ConversationMenuWorkTest, AGroupIsLeftUnlessTheUserOwnsIt) {
    const auto own = await(contacts->createGroup("Alice's"));
    ASSERT_TRUE(own);
    const auto refused = await(work.leaveGroup(EntityID<ConversationKind>(*own)));
    ASSERT_FALSE(refused);
    EXPECT_EQ(domainError(refused.error()), DomainError::service(409, "OWNER_CANNOT_LEAVE"));

    const auto climbers = server.sendAs(bob, "POST", "api/v1/conversations", R"({"name":"Climbers"})")
                              .as<api::GroupDTO>(201)
                              .conversationId;
    server.sendAs(bob, "POST", "api/v1/conversations/" + climbers + "/members",
                  R"({"userId":")" + alice.userId + R"("})");
    ASSERT_TRUE(await(work.leaveGroup(EntityID<ConversationKind>(climbers))));
    EXPECT_FALSE(await(work.leaveGroup(EntityID<ConversationKind>(climbers)))) << "no longer a member";
}

} // namespace menuWork
} // namespace
} // namespace orvi::testing
