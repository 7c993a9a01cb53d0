#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/GroupInvitationBodies.h"
#include "tests/Orvi/API/BodyTesting.h"

using namespace orvi::api;
using namespace orvi::api::testing;
using Kind = orvi::json::Error::Kind;

TEST(GroupBodies, RequestsWriteExactBytes) {
    EXPECT_EQ(encode(CreateGroupRequestDTO{""}), R"({"name":""})");
    EXPECT_EQ(encode(UpdateGroupRequestDTO{.name = "Us/them"}), R"({"name":"Us/them"})");
    EXPECT_EQ(encode(UpdateGroupRequestDTO{.avatarMediaId = "m"}), R"({"avatarMediaId":"m"})");
    EXPECT_EQ(encode(UpdateMemberRoleRequestDTO{"ADMIN"}), R"({"role":"ADMIN"})");
    EXPECT_EQ(encode(CreateGroupInvitationRequestDTO{}), "{}");
}

TEST(GroupBodies, GroupsMembersAndRemovalsRead) {
    EXPECT_EQ(read<GroupDTO>(
                  R"({"conversationId":"c","name":"G","ownerUserId":"o","memberCount":3,"myRole":"admin"})"),
              (GroupDTO{"c", "GROUP", "G", "o", 1, 3, "admin", 0, 0}));
    expectRefused<GroupDTO>({
        {R"({"conversationId":"c","name":"G","ownerUserId":"o","myRole":"ADMIN"})", Kind::missing,
         "memberCount"},
        {R"({"conversationId":"c","name":"G","ownerUserId":"o","memberCount":3})", Kind::missing, "myRole"},
        {R"({"conversationId":"c","type":null,"name":"G","ownerUserId":"o","memberCount":3,"myRole":"A"})",
         Kind::missing, "type"},
    });
    EXPECT_EQ(read<GroupMemberListDTO>(R"({"conversationId":"c","membershipVersion":2})"),
              (GroupMemberListDTO{"c", 2, {}}));
    EXPECT_EQ(
        read<GroupMemberListDTO>(
            R"({"conversationId":"c","membershipVersion":2,"members":[{"userId":"u","displayName":"A","role":"OWNER","joinedAt":4}]})")
            .members,
        (std::vector<GroupMemberDTO>{{"u", "A", "OWNER", 4}}));
    expectRefused<GroupMemberListDTO>(
        {{R"({"conversationId":"c","membershipVersion":2,"members":null})", Kind::missing, "members"}});
    EXPECT_EQ(read<GroupRemovalListDTO>(R"({"conversationId":"c"})"), (GroupRemovalListDTO{"c", {}}));
    expectRefused<GroupRemovalListDTO>({
        {R"({"conversationId":"c","removals":[{"userId":"u","displayName":"A","removedAt":1}]})",
         Kind::missing, "removals[0].rejoinAllowed"},
    });
}

TEST(GroupBodies, GroupLinksRead) {
    EXPECT_EQ(read<GroupInvitationDTO>(
                  R"({"invitationId":"i","shortCode":"s","url":"https://x/join/s","expiresAt":5})"),
              (GroupInvitationDTO{"i", "", "s", "", "https://x/join/s", 5}));
    expectRefused<GroupInvitationDTO>(
        {{R"({"invitationId":"i","url":"u","expiresAt":5})", Kind::missing, "shortCode"}});
    EXPECT_EQ(read<GroupInvitationListDTO>(R"({"conversationId":"c"})"), (GroupInvitationListDTO{"c", {}}));
    EXPECT_EQ(
        read<GroupInvitationListDTO>(
            R"({"conversationId":"c","invitations":[{"invitationId":"i","expiresAt":5,"active":true}]})")
            .invitations,
        (std::vector<GroupInvitationSummaryDTO>{{"i", 5, std::nullopt, 0, 0, true, std::nullopt}}));
    expectRefused<GroupInvitationListDTO>({
        {R"({"conversationId":"c","invitations":null})", Kind::missing, "invitations"},
        {R"({"conversationId":"c","invitations":[{"invitationId":"i","expiresAt":5,"active":true,"createdAt":null}]})",
         Kind::missing, "invitations[0].createdAt"},
    });
    const std::string group = R"("conversationId":"C","name":"G","ownerUserId":"o","memberCount":2)";
    EXPECT_EQ(read<GroupInvitationPreviewDTO>(
                  R"({"invitationId":"i",)" + group +
                  R"(,"expiresAt":5,"alreadyMember":false,"removed":false,"full":true})"),
              (GroupInvitationPreviewDTO{"i", "C", "G", "o", 1, 2, 5, false, false, true, std::nullopt}));
    EXPECT_EQ(read<GroupJoinResultDTO>(R"({"joined":true,"alreadyMember":false,)" + group +
                                       R"(,"myRole":"MEMBER"})"),
              (GroupJoinResultDTO{true, false, "C", "G", "o", 1, 2, "MEMBER"}));
    expectRefused<GroupInvitationPreviewDTO>({
        {R"({"invitationId":"i",)" + group + R"(,"expiresAt":5,"alreadyMember":false,"full":true})",
         Kind::missing, "removed"},
    });
}
