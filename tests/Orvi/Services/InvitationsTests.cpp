#include "Orvi/API/Bodies/InvitationBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Services/Invitations.h"
#include "tests/Orvi/Services/ServicesTesting.h"

namespace orvi::testing {
namespace {

class InvitationsTest : public ServicesTest {
  protected:
    std::shared_ptr<ConversationRepository> conversations =
        std::make_shared<ConversationRepository>(context());
    Invitations invitations{context(), conversations};

    // A link of `inviter`'s, its token.
    std::string linkOf(const TestDevServer::Device& inviter, const std::string& type) {
        return server
            .sendAs(inviter, "POST", "api/v1/invitations", R"({"relationshipType":")" + type + R"("})")
            .as<api::CreateInvitationResponseDTO>(201)
            .token;
    }
};

TEST_F(InvitationsTest, ThePartnerStatusIsUnknownUntilTheFirstSync) {
    EXPECT_FALSE(await(invitations.hasPartner()));
    EXPECT_EQ(await(invitations.knownHasPartner()), std::nullopt);
    EXPECT_EQ(await(invitations.refreshHasPartner()), false);
    EXPECT_EQ(await(invitations.knownHasPartner()), false);
}

TEST_F(InvitationsTest, OwnLinksAreCreatedListedAfterTheirSyncAndRevoked) {
    const auto created = await(invitations.createInvitation(RelationshipType::partner));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->relationshipType, RelationshipType::partner);
    EXPECT_TRUE(created->url.starts_with("https://"));

    EXPECT_EQ(await(invitations.cachedInvitations()), std::nullopt) << "never synced";
    ASSERT_TRUE(await(SocialRepository(context()).refreshInvitations()));
    const auto cached = await(invitations.cachedInvitations());
    ASSERT_TRUE(cached);
    EXPECT_TRUE(std::ranges::any_of(*cached, [&](const auto& each) {
        return each.invitationId == created->invitationId && each.active && each.url == created->url;
    }));

    ASSERT_TRUE(await(invitations.revokeInvitation(created->invitationId)));
    EXPECT_TRUE(await(invitations.revokeInvitation(newLowerCaseUUID()))) << "an unknown link is already gone";
    server.addFault(
        R"({"method":"DELETE","path":"/api/v1/invitations/*","action":"STATUS","status":403,"code":"FORBIDDEN"})");
    EXPECT_EQ(domainError(await(invitations.revokeInvitation(created->invitationId)).error()),
              DomainError::service(403, "FORBIDDEN"));
}

TEST_F(InvitationsTest, ALinkIsPreviewedAcceptedAndLeadsToItsConversation) {
    const auto carol = server.enroll("carol", "Carol");
    const auto token = linkOf(carol, "FRIEND");
    const auto preview = await(invitations.preview(token));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->inviterUserId, carol.userId);
    EXPECT_EQ(preview->inviterDisplayName, "Carol");
    EXPECT_FALSE(preview->isSelfInvite);
    EXPECT_EQ(preview->existingRelationshipType, std::nullopt);

    const auto accepted = await(invitations.accept(token));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->peerUserId, carol.userId);
    EXPECT_EQ(accepted->effectiveType, RelationshipType::friend_);
    ASSERT_TRUE(accepted->conversationId);
    EXPECT_EQ(await(invitations.directConversation(*accepted)), accepted->conversationId);

    auto withoutConversation = *accepted;
    withoutConversation.conversationId.reset();
    withoutConversation.peerUserId = bob.userId;
    EXPECT_EQ(await(invitations.directConversation(withoutConversation)), conversationId);
    EXPECT_EQ(await(conversations->cachedConversations()).size(), 2u) << "the list was refreshed";

    for (auto& id : bob.userId) {
        id = char(std::toupper(id));
    }
    withoutConversation.peerUserId = bob.userId;
    EXPECT_EQ(await(invitations.directConversation(withoutConversation)), std::nullopt);
}

TEST_F(InvitationsTest, StoppingOrGoingWaitsForTheRefreshAnAcceptanceLeftRunning) {
    const auto carol = server.enroll("carol", "Carol");
    ASSERT_TRUE(await(invitations.accept(linkOf(carol, "FRIEND"))));
    await(invitations.stop());
    EXPECT_EQ(await(conversations->cachedConversations()).size(), 2u) << "the refresh had ended";

    const auto dave = server.enroll("dave", "Dave");
    auto going = std::make_unique<Invitations>(context(), conversations);
    ASSERT_TRUE(await(going->accept(linkOf(dave, "FRIEND"))));
    going.reset();
    EXPECT_EQ(await(conversations->cachedConversations()).size(), 3u) << "the refresh ended before its owner";
}

TEST_F(InvitationsTest, ADowngradedPartnershipIsPassedOnAsTheServerGaveIt) {
    const auto proposal =
        server.sendAs(bob, "POST", "api/v1/partner-requests", R"({"userId":")" + alice.userId + R"("})")
            .as<api::PartnerRequestResponseDTO>(201);
    ASSERT_EQ(
        server.sendAs(alice, "POST", "api/v1/partner-requests/" + proposal.requestId.value_or("") + "/accept")
            .status,
        200);
    EXPECT_EQ(await(invitations.refreshHasPartner()), true);

    const auto dave = server.enroll("dave", "Dave");
    const auto accepted = await(invitations.accept(linkOf(dave, "PARTNER")));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->requestedType, RelationshipType::partner);
    EXPECT_EQ(accepted->effectiveType, RelationshipType::friend_);
    EXPECT_TRUE(accepted->downgraded);
    EXPECT_TRUE(accepted->downgradeReason);
}

} // namespace
} // namespace orvi::testing
