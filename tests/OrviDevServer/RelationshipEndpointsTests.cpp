#include "Orvi/API/ConversationBodies.h"
#include "Orvi/API/InvitationBodies.h"
#include "Orvi/API/RelationshipBodies.h"
#include "tests/Support/TestDevServer.h"

#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

template <class T> T decoded(const TestDevServer::Answer& answer, int status = 200) {
    EXPECT_EQ(answer.status, status) << answer.body;
    auto body = api::decode<T>(answer.body);
    EXPECT_TRUE(body.has_value()) << answer.body;
    return body.value_or(T{});
}

std::string userReference(const TestDevServer::Device& device) {
    return R"({"userId":")" + device.userId + R"("})";
}

std::string tokenBody(const std::string& token) {
    return R"({"token":")" + token + R"("})";
}

TEST(RelationshipEndpoints, AFriendRequestAcceptedMakesFriendsWithADirectConversation) {
    TestDevServer server;
    const auto alice = server.enroll("alice", "Alice");
    const auto bob = server.enroll("bob", "Bob");
    const auto sent = decoded<api::PendingRequestDTO>(
        server.sendAs(alice, "POST", "api/v1/friend-requests", userReference(bob)), 201);
    // Asking twice keeps the one request.
    EXPECT_EQ(decoded<api::PendingRequestDTO>(
                  server.sendAs(alice, "POST", "api/v1/friend-requests", userReference(bob)), 201)
                  .requestId,
              sent.requestId);
    const auto pending =
        decoded<api::PendingRequestListDTO>(server.sendAs(bob, "GET", "api/v1/friend-requests"));
    ASSERT_EQ(pending.incoming.size(), 1u);
    EXPECT_EQ(pending.incoming[0].direction, "INCOMING");
    EXPECT_EQ(pending.incoming[0].otherDisplayName, "Alice");
    // Only the recipient answers a request.
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/friend-requests/" + sent.requestId + "/accept").status,
              404);
    const auto accepted = decoded<api::FriendRequestResponseDTO>(
        server.sendAs(bob, "POST", "api/v1/friend-requests/" + sent.requestId + "/accept"));
    EXPECT_EQ(accepted.otherUserId, alice.userId);
    EXPECT_EQ(accepted.relationshipType, "FRIEND");
    EXPECT_TRUE(decoded<api::PendingRequestListDTO>(server.sendAs(bob, "GET", "api/v1/friend-requests"))
                    .incoming.empty());

    const auto relationships =
        decoded<api::RelationshipListDTO>(server.sendAs(alice, "GET", "api/v1/relationships"));
    ASSERT_EQ(relationships.relationships.size(), 1u);
    EXPECT_EQ(relationships.relationships[0].peer.userId, bob.userId);
    const auto home = decoded<api::ConversationListDTO>(server.sendAs(bob, "GET", "api/v1/conversations"));
    ASSERT_EQ(home.conversations.size(), 1u);
    EXPECT_EQ(home.conversations[0].type, "DIRECT");
    EXPECT_EQ(home.conversations[0].members.size(), 2u);
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/friend-requests", userReference(bob)).code(),
              "ALREADY_FRIENDS");
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/friend-requests", userReference(alice)).code(),
              "SELF_REQUEST");
}

TEST(RelationshipEndpoints, APartnershipWantsTwoWithoutPartnersAndEndsAsAFriendship) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    const auto bob = server.enroll("bob");
    const auto carol = server.enroll("carol");
    const auto proposal = decoded<api::PartnerRequestResponseDTO>(
        server.sendAs(alice, "POST", "api/v1/partner-requests", userReference(bob)), 201);
    EXPECT_EQ(proposal.status, "PENDING");
    const auto accepted = decoded<api::PartnerRequestResponseDTO>(
        server.sendAs(bob, "POST", "api/v1/partner-requests/" + *proposal.requestId + "/accept"));
    ASSERT_TRUE(accepted.relationshipId);
    EXPECT_EQ(server.sendAs(carol, "POST", "api/v1/partner-requests", userReference(alice)).code(),
              "PARTNER_EXISTS");
    const auto peers = decoded<api::RelationshipListDTO>(server.sendAs(carol, "GET", "api/v1/relationships"));
    EXPECT_TRUE(peers.relationships.empty());

    EXPECT_EQ(server
                  .sendAs(alice, "PATCH", "api/v1/relationships/" + *accepted.relationshipId,
                          R"({"type":"PARTNER"})")
                  .code(),
              "VALIDATION_ERROR");
    EXPECT_EQ(server
                  .sendAs(carol, "PATCH", "api/v1/relationships/" + *accepted.relationshipId,
                          R"({"type":"FRIEND"})")
                  .status,
              404);
    EXPECT_EQ(decoded<api::ChangeRelationshipTypeResponseDTO>(
                  server.sendAs(alice, "PATCH", "api/v1/relationships/" + *accepted.relationshipId,
                                R"({"type":"FRIEND"})"))
                  .type,
              "FRIEND");
    const auto removed = decoded<api::RemoveRelationshipResponseDTO>(
        server.sendAs(bob, "DELETE", "api/v1/relationships/" + *accepted.relationshipId));
    EXPECT_EQ(removed.peerUserId, alice.userId);
    EXPECT_TRUE(decoded<api::RelationshipListDTO>(server.sendAs(alice, "GET", "api/v1/relationships"))
                    .relationships.empty());
}

TEST(RelationshipEndpoints, RequestsAreDeclinedOrWithdrawnOnlyByTheirOwnSide) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    const auto bob = server.enroll("bob");
    const auto sent = decoded<api::PendingRequestDTO>(
        server.sendAs(alice, "POST", "api/v1/friend-requests", userReference(bob)), 201);
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/friend-requests/" + sent.requestId + "/decline").status,
              404);
    EXPECT_EQ(server.sendAs(bob, "DELETE", "api/v1/friend-requests/" + sent.requestId).status, 404);
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/friend-requests/" + sent.requestId).status, 204);
    EXPECT_EQ(server.sendAs(bob, "POST", "api/v1/friend-requests/" + sent.requestId + "/accept").status, 404);
    const auto again = decoded<api::PendingRequestDTO>(
        server.sendAs(alice, "POST", "api/v1/friend-requests", userReference(bob)), 201);
    EXPECT_NE(again.requestId, sent.requestId);
    EXPECT_EQ(server.sendAs(bob, "POST", "api/v1/friend-requests/" + again.requestId + "/decline").status,
              204);
    EXPECT_TRUE(decoded<api::RelationshipListDTO>(server.sendAs(alice, "GET", "api/v1/relationships"))
                    .relationships.empty());
}

TEST(RelationshipEndpoints, AnInvitationLinkConnectsWhoeverHoldsItsToken) {
    TestDevServer server;
    const auto alice = server.enroll("alice", "Alice");
    const auto bob = server.enroll("bob");
    const auto made = decoded<api::CreateInvitationResponseDTO>(
        server.sendAs(alice, "POST", "api/v1/invitations", R"({"relationshipType":"FRIEND"})"), 201);
    EXPECT_EQ(made.url, "https://staging.orvi.test/invite/" + made.token);
    EXPECT_TRUE(
        std::ranges::all_of(made.token, [](char c) { return std::isalnum(c) || c == '-' || c == '_'; }));

    const auto preview = decoded<api::InvitationPreviewDTO>(
        server.sendAs(bob, "POST", "api/v1/invitations/resolve", tokenBody(made.token)));
    EXPECT_EQ(preview.inviter.displayName, "Alice");
    EXPECT_FALSE(preview.isSelfInvite);
    EXPECT_FALSE(preview.existingRelationshipType);
    EXPECT_TRUE(decoded<api::InvitationPreviewDTO>(
                    server.sendAs(alice, "POST", "api/v1/invitations/resolve", tokenBody(made.token)))
                    .isSelfInvite);
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/invitations/accept", tokenBody(made.token)).code(),
              "SELF_INVITATION");

    const auto accepted = decoded<api::AcceptInvitationResponseDTO>(
        server.sendAs(bob, "POST", "api/v1/invitations/accept", tokenBody(made.token)));
    EXPECT_EQ(accepted.effectiveType, "FRIEND");
    EXPECT_FALSE(accepted.downgraded);
    EXPECT_EQ(accepted.peer.userId, alice.userId);
    ASSERT_EQ(accepted.peer.devices.size(), 1u);
    EXPECT_EQ(accepted.peer.devices[0].deviceId, alice.deviceId);
    ASSERT_TRUE(accepted.conversationId);
    EXPECT_EQ(server.sendAs(bob, "GET", "api/v1/conversations/" + *accepted.conversationId).status, 200);

    const auto links = decoded<api::InvitationListDTO>(server.sendAs(alice, "GET", "api/v1/invitations"));
    ASSERT_EQ(links.invitations.size(), 1u);
    EXPECT_EQ(links.invitations[0].acceptanceCount, 1);
    EXPECT_TRUE(links.invitations[0].active);
    EXPECT_EQ(server.sendAs(bob, "DELETE", "api/v1/invitations/" + made.invitationId).status, 404);
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/invitations/" + made.invitationId).status, 204);
    EXPECT_FALSE(decoded<api::InvitationListDTO>(server.sendAs(alice, "GET", "api/v1/invitations"))
                     .invitations[0]
                     .active);
}

TEST(RelationshipEndpoints, RefusesInvitationsThatNoLongerHold) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    const auto bob = server.enroll("bob");
    const auto carol = server.enroll("carol");
    const auto make = [&](const std::string& type) {
        return decoded<api::CreateInvitationResponseDTO>(
            server.sendAs(alice, "POST", "api/v1/invitations", R"({"relationshipType":")" + type + R"("})"),
            201);
    };
    const auto revoked = make("FRIEND");
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/invitations/" + revoked.invitationId).status, 204);
    const auto expiring = make("FRIEND");
    struct Case {
        std::string token;
        int status;
        std::string code;
    };
    for (const auto& [token, status, code] :
         std::vector<Case>{{revoked.token, 410, "INVITATION_REVOKED"},
                           {"unknown-token", 400, "INVALID_INVITATION"},
                           {std::string(5000, 'a'), 400, "INVALID_INVITATION"}}) {
        for (const std::string operation : {"resolve", "accept"}) {
            const auto answer =
                server.sendAs(bob, "POST", "api/v1/invitations/" + operation, tokenBody(token));
            EXPECT_EQ(answer.status, status) << code;
            EXPECT_EQ(answer.code(), code);
        }
    }
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/invitations", R"({"relationshipType":"ENEMY"})").code(),
              "VALIDATION_ERROR");
    EXPECT_EQ(server
                  .sendAs(alice, "POST", "api/v1/invitations",
                          R"({"relationshipType":"FRIEND","expiresInSeconds":1})")
                  .code(),
              "VALIDATION_ERROR");
    // Partnership offers downgrade while either side has a partner.
    const auto offer = make("PARTNER");
    const auto partnered = decoded<api::AcceptInvitationResponseDTO>(
        server.sendAs(bob, "POST", "api/v1/invitations/accept", tokenBody(offer.token)));
    EXPECT_EQ(partnered.effectiveType, "PARTNER");
    const auto downgraded = decoded<api::AcceptInvitationResponseDTO>(
        server.sendAs(carol, "POST", "api/v1/invitations/accept", tokenBody(offer.token)));
    EXPECT_TRUE(downgraded.downgraded);
    EXPECT_EQ(downgraded.effectiveType, "FRIEND");
    EXPECT_TRUE(downgraded.downgradeReason);

    EXPECT_EQ(
        server.control("PUT", "clock", R"({"offsetMilliseconds":)" + std::to_string(8LL * 86'400'000) + "}")
            .status,
        200);
    EXPECT_EQ(server.sendAs(bob, "POST", "api/v1/invitations/accept", tokenBody(expiring.token)).code(),
              "INVITATION_EXPIRED");
}

TEST(ConversationEndpoints, DirectConversationsAreForConnectedPeopleAndHidingOneKeepsIt) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    const auto bob = server.enroll("bob");
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/conversations/direct", userReference(bob)).status, 404);
    const auto link = decoded<api::CreateInvitationResponseDTO>(
        server.sendAs(alice, "POST", "api/v1/invitations", R"({"relationshipType":"FRIEND"})"), 201);
    const auto accepted = decoded<api::AcceptInvitationResponseDTO>(
        server.sendAs(bob, "POST", "api/v1/invitations/accept", tokenBody(link.token)));
    const auto direct = decoded<api::DirectConversationDTO>(
        server.sendAs(alice, "POST", "api/v1/conversations/direct", userReference(bob)));
    EXPECT_EQ(direct.conversationId, accepted.conversationId);
    EXPECT_FALSE(direct.created);

    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/conversations/" + direct.conversationId + "/me").status,
              204);
    EXPECT_TRUE(decoded<api::ConversationListDTO>(server.sendAs(alice, "GET", "api/v1/conversations"))
                    .conversations.empty());
    EXPECT_EQ(decoded<api::ConversationListDTO>(server.sendAs(bob, "GET", "api/v1/conversations"))
                  .conversations.size(),
              1u);
    // Opening it again brings it back.
    EXPECT_EQ(decoded<api::DirectConversationDTO>(
                  server.sendAs(alice, "POST", "api/v1/conversations/direct", userReference(bob)))
                  .conversationId,
              direct.conversationId);
    EXPECT_EQ(decoded<api::ConversationListDTO>(server.sendAs(alice, "GET", "api/v1/conversations"))
                  .conversations.size(),
              1u);

    const auto carol = server.enroll("carol");
    EXPECT_EQ(server.sendAs(carol, "GET", "api/v1/conversations/" + direct.conversationId).status, 404);
    EXPECT_EQ(
        server.sendAs(carol, "GET", "api/v1/conversations/" + direct.conversationId + "/members").status,
        404);
    EXPECT_EQ(server.sendAs(carol, "DELETE", "api/v1/conversations/" + direct.conversationId + "/me").status,
              404);
}

} // namespace
} // namespace orvi::devserver
