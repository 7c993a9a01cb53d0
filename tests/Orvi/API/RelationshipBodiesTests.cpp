#include "Orvi/API/Bodies/InvitationBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "tests/Orvi/API/BodyTesting.h"

using namespace orvi::api;
using namespace orvi::api::testing;
using Kind = orvi::json::Error::Kind;

TEST(RelationshipBodies, RequestsWriteExactBytes) {
    EXPECT_EQ(encode(ChangeRelationshipTypeRequestDTO{"FRIEND"}), R"({"type":"FRIEND"})");
    EXPECT_EQ(encode(UserReferenceRequestDTO{"u"}), R"({"userId":"u"})");
    EXPECT_EQ(encode(CreateInvitationRequestDTO{"PARTNER"}), R"({"relationshipType":"PARTNER"})");
    EXPECT_EQ(encode(CreateInvitationRequestDTO{"FRIEND", 3600}),
              R"({"expiresInSeconds":3600,"relationshipType":"FRIEND"})");
    EXPECT_EQ(encode(InvitationTokenRequestDTO{"a.b-c_d"}), R"({"token":"a.b-c_d"})");
}

TEST(RelationshipBodies, RelationshipsRead) {
    const auto list = read<RelationshipListDTO>(
        R"({"relationships":[{"relationshipId":"r","type":"partner","createdAt":1,"peer":{"userId":"u","displayName":"A"}}]})");
    EXPECT_EQ(list.relationships, (std::vector<RelationshipDTO>{{"r", "partner", 1, {"u", "A", false}}}));
    EXPECT_EQ(read<RelationshipListDTO>(R"({"relationships":[]})"), RelationshipListDTO{});
    expectRefused<RelationshipListDTO>({
        {"{}", Kind::missing, "relationships"},
        {R"({"relationships":[{"relationshipId":"r","type":"FRIEND","createdAt":1,"peer":{"userId":"u","displayName":"A","hasPartner":null}}]})",
         Kind::missing, "relationships[0].peer.hasPartner"},
        {R"({"relationships":[{"relationshipId":"r","type":"FRIEND","createdAt":1.5,"peer":{"userId":"u","displayName":"A"}}]})",
         Kind::wrongType, "relationships[0].createdAt"},
    });
    EXPECT_EQ(
        read<RemoveRelationshipResponseDTO>(R"({"removed":true,"peerUserId":"u","conversationId":null})"),
        (RemoveRelationshipResponseDTO{true, "u", std::nullopt}));
    EXPECT_EQ(encode(RemoveRelationshipResponseDTO{true, "u", std::nullopt}),
              R"({"peerUserId":"u","removed":true})");
    EXPECT_EQ(read<ChangeRelationshipTypeResponseDTO>(R"({"relationshipId":"r","type":"FRIEND"})"),
              (ChangeRelationshipTypeResponseDTO{"r", "FRIEND"}));
}

TEST(RelationshipBodies, RequestsAndTheirAnswersRead) {
    EXPECT_EQ(read<PendingRequestListDTO>("{}"), PendingRequestListDTO{});
    EXPECT_EQ(
        read<PendingRequestListDTO>(
            R"({"outgoing":[{"requestId":"q","direction":"incoming","status":"EXPIRED","otherUserId":"u"}]})"),
        (PendingRequestListDTO{{}, {{"q", "incoming", "EXPIRED", "u", ""}}}));
    expectRefused<PendingRequestListDTO>({
        {R"({"incoming":null})", Kind::missing, "incoming"},
        {R"({"incoming":[{"direction":"INCOMING","status":"PENDING","otherUserId":"u"}]})", Kind::missing,
         "incoming[0].requestId"},
    });
    EXPECT_EQ(
        read<FriendRequestResponseDTO>(R"({"status":"ACCEPTED","otherUserId":"u"})"),
        (FriendRequestResponseDTO{"ACCEPTED", std::nullopt, "u", "", false, std::nullopt, std::nullopt}));
    EXPECT_TRUE(
        read<PartnerRequestResponseDTO>(R"({"status":"ACCEPTED","otherUserId":"u","alreadyPartners":true})")
            .alreadyPartners);
    expectRefused<PartnerRequestResponseDTO>({
        {R"({"status":"ACCEPTED","otherUserId":"u","alreadyPartners":"yes"})", Kind::wrongType,
         "alreadyPartners"},
        {R"({"status":"ACCEPTED","otherUserId":"u","otherDisplayName":null})", Kind::missing,
         "otherDisplayName"},
    });
}

TEST(InvitationBodies, LinksPreviewsAndAcceptancesRead) {
    const std::string link = R"("invitationId":"i","relationshipType":"FRIEND","expiresAt":9,"active":false)";
    EXPECT_EQ(read<InvitationListDTO>(R"({"invitations":[{)" + link +
                                      R"(,"createdAt":1,"acceptanceCount":0,"revokedAt":null}]})"),
              (InvitationListDTO{{{"i", "FRIEND", 9, std::nullopt, 1, 0, false, std::nullopt}}}));
    expectRefused<InvitationListDTO>({
        {"{}", Kind::missing, "invitations"},
        {R"({"invitations":[{)" + link + R"(,"acceptanceCount":0}]})", Kind::missing,
         "invitations[0].createdAt"},
        {R"({"invitations":[{)" + link + R"(,"createdAt":1}]})", Kind::missing,
         "invitations[0].acceptanceCount"},
    });
    EXPECT_EQ(
        read<CreateInvitationResponseDTO>(
            R"({"invitationId":"i","relationshipType":"PARTNER","token":"t","url":"ftp://x","expiresAt":1})")
            .url,
        "ftp://x");
    EXPECT_EQ(read<InvitationPreviewDTO>(
                  R"({"invitationId":"i","relationshipType":"PARTNER","expiresAt":1,)"
                  R"("inviter":{"userId":"u","displayName":"A","hasPartner":true},"isSelfInvite":false})"),
              (InvitationPreviewDTO{"i", "PARTNER", 1, {"u", "A", true}, false, std::nullopt}));
    const auto accepted = read<AcceptInvitationResponseDTO>(
        R"({"relationshipId":"r","requestedType":"PARTNER","effectiveType":"FRIEND","downgraded":true,)"
        R"("peer":{"userId":"u","displayName":"A"}})");
    EXPECT_EQ(accepted, (AcceptInvitationResponseDTO{
                            "r", "PARTNER", "FRIEND", true, std::nullopt, std::nullopt, {"u", "A", {}}}));
    EXPECT_EQ(encode(accepted),
              R"({"downgraded":true,"effectiveType":"FRIEND","peer":{"devices":[],"displayName":"A",)"
              R"("userId":"u"},"relationshipId":"r","requestedType":"PARTNER"})");
    expectRefused<AcceptInvitationResponseDTO>({
        {R"({"relationshipId":"r","requestedType":"P","effectiveType":"F","downgraded":false,)"
         R"("peer":{"userId":"u","displayName":"A","devices":null}})",
         Kind::missing, "peer.devices"},
        {R"({"relationshipId":"r","requestedType":"P","effectiveType":"F","downgraded":false,)"
         R"("peer":{"userId":"u","displayName":"A","devices":[{"deviceId":"d"}]}})",
         Kind::missing, "peer.devices[0].identityPublicKey"},
    });
}
