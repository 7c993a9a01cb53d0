#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Services/Contacts.h"
#include "tests/Orvi/Services/ServicesTesting.h"

#include <algorithm>

namespace orvi::testing {
namespace {

class ContactsTest : public ServicesTest {
  protected:
    std::shared_ptr<ConversationRepository> conversations =
        std::make_shared<ConversationRepository>(context());
    Contacts contacts{context(), conversations};

    std::string relationshipWith(const TestDevServer::Device& peer) {
        const auto list = server.sendAs(alice, "GET", "api/v1/relationships").as<api::RelationshipListDTO>();
        const auto found = std::ranges::find(list.relationships, peer.userId,
                                             [](const auto& each) { return each.peer.userId; });
        return found == list.relationships.end() ? "" : found->relationshipId;
    }
};

TEST_F(ContactsTest, PeopleAreCheckedBeforeAnythingIsSent) {
    const auto upper = bob.userId.substr(0, 35) + "A";
    for (const std::string& id : {upper, "{" + bob.userId + "}", bob.userId.substr(0, 35), std::string()}) {
        EXPECT_EQ(domainError(await(contacts.proposePartner(EntityID<UserKind>(id))).error()),
                  DomainError::malformed())
            << id;
        EXPECT_EQ(domainError(await(contacts.sendFriendRequest(EntityID<UserKind>(id))).error()),
                  DomainError::malformed())
            << id;
        EXPECT_EQ(domainError(await(contacts.addMember(EntityID<UserKind>(id), conversationId)).error()),
                  DomainError::malformed());
        EXPECT_EQ(domainError(await(contacts.removeRelationship(id)).error()), DomainError::malformed());
    }
    EXPECT_TRUE(server.sendAs(bob, "GET", "api/v1/partner-requests")
                    .as<api::PendingRequestListDTO>()
                    .incoming.empty());
}

TEST_F(ContactsTest, AProposalAcceptedConnectsAndEndingThePartnershipLeavesFriends) {
    const auto proposal =
        server.sendAs(bob, "POST", "api/v1/partner-requests", R"({"userId":")" + alice.userId + R"("})")
            .as<api::PartnerRequestResponseDTO>(201);
    ASSERT_TRUE(proposal.requestId);
    const auto made = await(contacts.acceptPartnerRequest(PendingRequest{
        .requestId = *proposal.requestId, .otherUserId = bob.userId, .otherDisplayName = "B."}));
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, (MadeConnection{EntityID<UserKind>(bob.userId), "Bob"}));
    ASSERT_TRUE(await(contacts.social().refreshRelationships()));
    EXPECT_EQ(await(contacts.cachedRelationships())->front().type, RelationshipType::partner);

    ASSERT_TRUE(await(contacts.endPartnership(relationshipWith(bob))));
    EXPECT_EQ(await(contacts.cachedRelationships())->front().type, RelationshipType::friend_)
        << "the relationships were refreshed";
}

TEST_F(ContactsTest, AFriendRequestIsSentAndAccepted) {
    const auto carol = server.enroll("carol", "Carol");
    ASSERT_TRUE(await(contacts.sendFriendRequest(EntityID<UserKind>(carol.userId))));
    const auto sent = server.sendAs(carol, "GET", "api/v1/friend-requests").as<api::PendingRequestListDTO>();
    ASSERT_EQ(sent.incoming.size(), 1u);
    EXPECT_EQ(sent.incoming.front().otherUserId, alice.userId);

    const auto dave = server.enroll("dave", "Dave");
    const auto request =
        server.sendAs(dave, "POST", "api/v1/friend-requests", R"({"userId":")" + alice.userId + R"("})")
            .as<api::PendingRequestDTO>(201);
    const auto made = await(contacts.acceptFriendRequest(PendingRequest{.requestId = request.requestId}));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->userId, dave.userId);
    EXPECT_EQ(made->displayName, "Dave");
}

TEST_F(ContactsTest, RequestsAreListedBothWaysAndDeclinedOrWithdrawnByTheirIds) {
    const auto carol = server.enroll("carol", "Carol");
    const auto dave = server.enroll("dave", "Dave");
    ASSERT_TRUE(await(contacts.sendFriendRequest(EntityID<UserKind>(carol.userId))));
    server.sendAs(dave, "POST", "api/v1/friend-requests", R"({"userId":")" + alice.userId + R"("})");
    auto friends = await(contacts.friendRequests());
    ASSERT_TRUE(friends);
    ASSERT_EQ(friends->incoming.size(), 1u);
    ASSERT_EQ(friends->outgoing.size(), 1u);
    EXPECT_EQ(friends->incoming.front().otherUserId, dave.userId);
    EXPECT_EQ(friends->outgoing.front().otherUserId, carol.userId);

    ASSERT_TRUE(await(contacts.declineFriendRequest(friends->incoming.front().requestId)));
    ASSERT_TRUE(await(contacts.cancelFriendRequest(friends->outgoing.front().requestId)));
    friends = await(contacts.friendRequests());
    ASSERT_TRUE(friends);
    for (const auto* list : {&friends->incoming, &friends->outgoing}) {
        EXPECT_TRUE(std::ranges::none_of(*list, [](const PendingRequest& request) {
            return request.status == PendingRequest::Status::pending;
        }));
    }

    server.sendAs(bob, "POST", "api/v1/partner-requests", R"({"userId":")" + alice.userId + R"("})");
    const auto partners = await(contacts.partnerRequests());
    ASSERT_TRUE(partners);
    ASSERT_EQ(partners->incoming.size(), 1u);
    ASSERT_TRUE(await(contacts.declinePartnerRequest(partners->incoming.front().requestId)));
}

TEST_F(ContactsTest, RemovingAFriendRefreshesTheListUnlessTheServerRefuses) {
    EXPECT_EQ(await(contacts.cachedRelationships()), std::nullopt) << "a fresh install knows nothing";
    server.addFault(
        R"({"method":"DELETE","path":"/api/v1/relationships/*","action":"STATUS","status":404,"code":"NOT_FOUND"})");
    const auto refused = await(contacts.removeRelationship(relationshipWith(bob)));
    ASSERT_FALSE(refused);
    EXPECT_EQ(domainError(refused.error()), DomainError::service(404, "NOT_FOUND"));
    EXPECT_TRUE(await(conversations->cachedConversations()).empty());

    ASSERT_TRUE(await(contacts.removeRelationship(relationshipWith(bob))));
    ASSERT_TRUE(await(contacts.social().refreshRelationships()));
    EXPECT_EQ(await(contacts.cachedRelationships()), std::vector<Relationship>()) << "synced and empty";
}

TEST_F(ContactsTest, EachPeerHasTheFirstOfItsDirectConversations) {
    const auto direct = [](std::string id, int64_t updatedAt, std::vector<ConversationMember> members,
                           ConversationType type = ConversationType::direct, bool inaccessible = false) {
        return Storage::CachedConversationRow{
            Conversation{.conversationId = EntityID<ConversationKind>(std::move(id)),
                         .type = type,
                         .updatedAt = updatedAt,
                         .members = std::move(members),
                         .inaccessible = inaccessible},
            1};
    };
    const ConversationMember ann{"ann", "Ann"};
    const ConversationMember ben{"ben", "Ben"};
    ASSERT_TRUE(await(storage->replaceCachedConversations({
        direct("ann-newer", 9, {ann}),
        direct("ann-older", 5, {ann}),
        direct("group", 8, {ben}, ConversationType::group),
        direct("gone", 7, {ben}, ConversationType::direct, true),
        direct("empty", 6, {}),
    })));
    EXPECT_EQ(await(contacts.directConversations()),
              (std::map<std::string, std::string>{{"ann", "ann-newer"}}));
    EXPECT_TRUE(await(Contacts(context(), nullptr).directConversations()).empty());
}

TEST_F(ContactsTest, GroupsAreMadeFilledAndShared) {
    const auto groupId = await(contacts.createGroup("Crew"));
    ASSERT_TRUE(groupId);
    EXPECT_TRUE(canonicalUUIDString(*groupId));
    ASSERT_TRUE(
        await(contacts.addMember(EntityID<UserKind>(bob.userId), EntityID<ConversationKind>(*groupId))));
    const auto link = await(contacts.createGroupLink(EntityID<ConversationKind>(*groupId)));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->url.starts_with("https://"));
    EXPECT_GT(link->expiresAt, 0);

    EXPECT_EQ(
        domainError(
            await(Contacts(context(), nullptr).leaveGroup(EntityID<ConversationKind>(*groupId))).error()),
        DomainError::unknown());
}

} // namespace
} // namespace orvi::testing
