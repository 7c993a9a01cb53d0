#include "Orvi/API/Bodies/ConversationBodies.h"
#include "Orvi/API/Bodies/InvitationBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "tests/Support/TestDevServer.h"

#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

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
    const auto sent = server.sendAs(alice, "POST", "api/v1/friend-requests", userReference(bob))
                          .as<api::PendingRequestDTO>(201);
    // Asking twice keeps the one request.
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/friend-requests", userReference(bob))
                  .as<api::PendingRequestDTO>(201)
                  .requestId,
              sent.requestId);
    const auto pending = server.sendAs(bob, "GET", "api/v1/friend-requests").as<api::PendingRequestListDTO>();
    ASSERT_EQ(pending.incoming.size(), 1u);
    EXPECT_EQ(pending.incoming[0].direction, "INCOMING");
    EXPECT_EQ(pending.incoming[0].otherDisplayName, "Alice");
    // Only the recipient answers a request.
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/friend-requests/" + sent.requestId + "/accept").status,
              404);
    const auto accepted = server.sendAs(bob, "POST", "api/v1/friend-requests/" + sent.requestId + "/accept")
                              .as<api::FriendRequestResponseDTO>();
    EXPECT_EQ(accepted.otherUserId, alice.userId);
    EXPECT_EQ(accepted.relationshipType, "FRIEND");
    EXPECT_TRUE(server.sendAs(bob, "GET", "api/v1/friend-requests")
                    .as<api::PendingRequestListDTO>()
                    .incoming.empty());

    const auto relationships =
        server.sendAs(alice, "GET", "api/v1/relationships").as<api::RelationshipListDTO>();
    ASSERT_EQ(relationships.relationships.size(), 1u);
    EXPECT_EQ(relationships.relationships[0].peer.userId, bob.userId);
    const auto home = server.sendAs(bob, "GET", "api/v1/conversations").as<api::ConversationListDTO>();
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
    const auto proposal = server.sendAs(alice, "POST", "api/v1/partner-requests", userReference(bob))
                              .as<api::PartnerRequestResponseDTO>(201);
    EXPECT_EQ(proposal.status, "PENDING");
    const auto accepted =
        server.sendAs(bob, "POST", "api/v1/partner-requests/" + *proposal.requestId + "/accept")
            .as<api::PartnerRequestResponseDTO>();
    ASSERT_TRUE(accepted.relationshipId);
    EXPECT_EQ(server.sendAs(carol, "POST", "api/v1/partner-requests", userReference(alice)).code(),
              "PARTNER_EXISTS");
    const auto peers = server.sendAs(carol, "GET", "api/v1/relationships").as<api::RelationshipListDTO>();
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
    EXPECT_EQ(server
                  .sendAs(alice, "PATCH", "api/v1/relationships/" + *accepted.relationshipId,
                          R"({"type":"FRIEND"})")
                  .as<api::ChangeRelationshipTypeResponseDTO>()
                  .type,
              "FRIEND");
    const auto removed = server.sendAs(bob, "DELETE", "api/v1/relationships/" + *accepted.relationshipId)
                             .as<api::RemoveRelationshipResponseDTO>();
    EXPECT_EQ(removed.peerUserId, alice.userId);
    EXPECT_TRUE(server.sendAs(alice, "GET", "api/v1/relationships")
                    .as<api::RelationshipListDTO>()
                    .relationships.empty());
}

TEST(RelationshipEndpoints, RequestsAreDeclinedOrWithdrawnOnlyByTheirOwnSide) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    const auto bob = server.enroll("bob");
    const auto sent = server.sendAs(alice, "POST", "api/v1/friend-requests", userReference(bob))
                          .as<api::PendingRequestDTO>(201);
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/friend-requests/" + sent.requestId + "/decline").status,
              404);
    EXPECT_EQ(server.sendAs(bob, "DELETE", "api/v1/friend-requests/" + sent.requestId).status, 404);
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/friend-requests/" + sent.requestId).status, 204);
    EXPECT_EQ(server.sendAs(bob, "POST", "api/v1/friend-requests/" + sent.requestId + "/accept").status, 404);
    const auto again = server.sendAs(alice, "POST", "api/v1/friend-requests", userReference(bob))
                           .as<api::PendingRequestDTO>(201);
    EXPECT_NE(again.requestId, sent.requestId);
    EXPECT_EQ(server.sendAs(bob, "POST", "api/v1/friend-requests/" + again.requestId + "/decline").status,
              204);
    EXPECT_TRUE(server.sendAs(alice, "GET", "api/v1/relationships")
                    .as<api::RelationshipListDTO>()
                    .relationships.empty());
}

TEST(RelationshipEndpoints, AnInvitationLinkConnectsWhoeverHoldsItsToken) {
    TestDevServer server;
    const auto alice = server.enroll("alice", "Alice");
    const auto bob = server.enroll("bob");
    const auto made = server.sendAs(alice, "POST", "api/v1/invitations", R"({"relationshipType":"FRIEND"})")
                          .as<api::CreateInvitationResponseDTO>(201);
    EXPECT_EQ(made.url, "https://staging.orvi.test/invite/" + made.token);
    EXPECT_TRUE(
        std::ranges::all_of(made.token, [](char c) { return std::isalnum(c) || c == '-' || c == '_'; }));

    const auto preview = server.sendAs(bob, "POST", "api/v1/invitations/resolve", tokenBody(made.token))
                             .as<api::InvitationPreviewDTO>();
    EXPECT_EQ(preview.inviter.displayName, "Alice");
    EXPECT_FALSE(preview.isSelfInvite);
    EXPECT_FALSE(preview.existingRelationshipType);
    EXPECT_TRUE(server.sendAs(alice, "POST", "api/v1/invitations/resolve", tokenBody(made.token))
                    .as<api::InvitationPreviewDTO>()
                    .isSelfInvite);
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/invitations/accept", tokenBody(made.token)).code(),
              "SELF_INVITATION");

    const auto accepted = server.sendAs(bob, "POST", "api/v1/invitations/accept", tokenBody(made.token))
                              .as<api::AcceptInvitationResponseDTO>();
    EXPECT_EQ(accepted.effectiveType, "FRIEND");
    EXPECT_FALSE(accepted.downgraded);
    EXPECT_EQ(accepted.peer.userId, alice.userId);
    ASSERT_EQ(accepted.peer.devices.size(), 1u);
    EXPECT_EQ(accepted.peer.devices[0].deviceId, alice.deviceId);
    ASSERT_TRUE(accepted.conversationId);
    EXPECT_EQ(server.sendAs(bob, "GET", "api/v1/conversations/" + *accepted.conversationId).status, 200);

    const auto links = server.sendAs(alice, "GET", "api/v1/invitations").as<api::InvitationListDTO>();
    ASSERT_EQ(links.invitations.size(), 1u);
    EXPECT_EQ(links.invitations[0].acceptanceCount, 1);
    EXPECT_TRUE(links.invitations[0].active);
    EXPECT_EQ(server.sendAs(bob, "DELETE", "api/v1/invitations/" + made.invitationId).status, 404);
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/invitations/" + made.invitationId).status, 204);
    EXPECT_FALSE(
        server.sendAs(alice, "GET", "api/v1/invitations").as<api::InvitationListDTO>().invitations[0].active);
}

TEST(RelationshipEndpoints, RefusesInvitationsThatNoLongerHold) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    const auto bob = server.enroll("bob");
    const auto carol = server.enroll("carol");
    const auto make = [&](const std::string& type) {
        return server.sendAs(alice, "POST", "api/v1/invitations", R"({"relationshipType":")" + type + R"("})")
            .as<api::CreateInvitationResponseDTO>(201);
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
    const auto partnered = server.sendAs(bob, "POST", "api/v1/invitations/accept", tokenBody(offer.token))
                               .as<api::AcceptInvitationResponseDTO>();
    EXPECT_EQ(partnered.effectiveType, "PARTNER");
    const auto downgraded = server.sendAs(carol, "POST", "api/v1/invitations/accept", tokenBody(offer.token))
                                .as<api::AcceptInvitationResponseDTO>();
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
    const auto link = server.sendAs(alice, "POST", "api/v1/invitations", R"({"relationshipType":"FRIEND"})")
                          .as<api::CreateInvitationResponseDTO>(201);
    const auto accepted = server.sendAs(bob, "POST", "api/v1/invitations/accept", tokenBody(link.token))
                              .as<api::AcceptInvitationResponseDTO>();
    const auto direct = server.sendAs(alice, "POST", "api/v1/conversations/direct", userReference(bob))
                            .as<api::DirectConversationDTO>();
    EXPECT_EQ(direct.conversationId, accepted.conversationId);
    EXPECT_FALSE(direct.created);

    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/conversations/" + direct.conversationId + "/me").status,
              204);
    EXPECT_TRUE(server.sendAs(alice, "GET", "api/v1/conversations")
                    .as<api::ConversationListDTO>()
                    .conversations.empty());
    EXPECT_EQ(
        server.sendAs(bob, "GET", "api/v1/conversations").as<api::ConversationListDTO>().conversations.size(),
        1u);
    // Opening it again brings it back.
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/conversations/direct", userReference(bob))
                  .as<api::DirectConversationDTO>()
                  .conversationId,
              direct.conversationId);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/conversations")
                  .as<api::ConversationListDTO>()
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

TEST(RelationshipEndpoints, RemovingAFriendClosesTheirConversationForBothUntilTheyConnectAgain) {
    TestDevServer server;
    const auto alice = server.enroll("alice");
    const auto bob = server.enroll("bob");
    const auto conversationId = server.befriend(alice, bob);
    const std::string conversation = "api/v1/conversations/" + conversationId;
    const auto note = server.sendAs(bob, "POST", conversation + "/notes", "{}");
    ASSERT_EQ(note.status, 201);
    const auto relationship = server.sendAs(alice, "GET", "api/v1/relationships")
                                  .as<api::RelationshipListDTO>()
                                  .relationships.at(0);

    const auto removed = server.sendAs(alice, "DELETE", "api/v1/relationships/" + relationship.relationshipId)
                             .as<api::RemoveRelationshipResponseDTO>();
    EXPECT_TRUE(removed.removed);
    EXPECT_EQ(removed.peerUserId, bob.userId);
    EXPECT_EQ(removed.conversationId, conversationId);
    for (const auto* who : {&alice, &bob}) {
        SCOPED_TRACE(who->subject);
        EXPECT_TRUE(server.sendAs(*who, "GET", "api/v1/conversations")
                        .as<api::ConversationListDTO>()
                        .conversations.empty());
        EXPECT_EQ(server.sendAs(*who, "GET", conversation).status, 404);
        EXPECT_EQ(server.sendAs(*who, "POST", conversation + "/notes", "{}").status, 404);
        EXPECT_EQ(server.sendAs(*who, "GET", conversation + "/notes").status, 404);
        EXPECT_EQ(server
                      .sendAs(*who, "POST", "api/v1/conversations/direct",
                              userReference(who == &alice ? bob : alice))
                      .status,
                  404);
    }

    // Connected again, the two find their conversation as they left it.
    EXPECT_EQ(server.befriend(bob, alice), conversationId);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/conversations")
                  .as<api::ConversationListDTO>()
                  .conversations.size(),
              1u);
    EXPECT_EQ(server.sendAs(alice, "POST", conversation + "/notes", "{}").status, 201);
}

} // namespace
} // namespace orvi::devserver
