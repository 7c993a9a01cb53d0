#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/GroupInvitationBodies.h"
#include "tests/Support/TestDevServer.h"

#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

std::string user(const TestDevServer::Device& device) {
    return R"({"userId":")" + device.userId + R"("})";
}

struct Groups : ::testing::Test {
    TestDevServer server;
    TestDevServer::Device owner = server.enroll("owner");
    TestDevServer::Device admin = server.enroll("admin");
    TestDevServer::Device member = server.enroll("member");
    TestDevServer::Device outsider = server.enroll("outsider");
    api::GroupDTO group;
    std::string path;

    void SetUp() override {
        for (const auto* friend_ : {&admin, &member, &outsider}) {
            server.befriend(owner, *friend_);
        }
        group =
            server.sendAs(owner, "POST", "api/v1/conversations", R"({"name":"Crew"})").as<api::GroupDTO>(201);
        path = "api/v1/conversations/" + group.conversationId;
        EXPECT_EQ(server.sendAs(owner, "POST", path + "/members", user(admin)).status, 204);
        EXPECT_EQ(server.sendAs(owner, "POST", path + "/members", user(member)).status, 204);
        EXPECT_EQ(
            server.sendAs(owner, "PATCH", path + "/members/" + admin.userId, R"({"role":"ADMIN"})").status,
            204);
    }
    int64_t version() { return server.sendAs(member, "GET", path).as<api::GroupDTO>().membershipVersion; }
};

TEST_F(Groups, EachRoleDoesWhatItMayAndNoMore) {
    EXPECT_EQ(version(), 4);
    struct Case {
        const char* what;
        const TestDevServer::Device* who;
        std::string method;
        std::string suffix;
        std::string body;
        int status;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"a member renames", &member, "PATCH", "", R"({"name":"Mine"})", 403, "FORBIDDEN"},
        {"an outsider looks", &outsider, "GET", "", "", 404, "NOT_FOUND"},
        {"an outsider lists members", &outsider, "GET", "/members", "", 404, "NOT_FOUND"},
        {"a member adds", &member, "POST", "/members", user(outsider), 403, "FORBIDDEN"},
        {"an admin removes the owner", &admin, "DELETE", "/members/" + owner.userId, "", 403, "FORBIDDEN"},
        {"an admin makes an admin", &admin, "PATCH", "/members/" + member.userId, R"({"role":"ADMIN"})", 403,
         "FORBIDDEN"},
        {"the owner makes an owner", &owner, "PATCH", "/members/" + member.userId, R"({"role":"OWNER"})", 400,
         "VALIDATION_ERROR"},
        {"the owner leaves", &owner, "DELETE", "/members/me", "", 409, "OWNER_CANNOT_LEAVE"},
        {"a blank name", &owner, "PATCH", "", R"({"name":"  "})", 400, "VALIDATION_ERROR"},
        {"a name of 81", &owner, "PATCH", "", R"({"name":")" + std::string(81, 'n') + R"("})", 400,
         "VALIDATION_ERROR"},
        {"a member sees removals", &member, "GET", "/removals", "", 403, "FORBIDDEN"},
        {"a member makes a link", &member, "POST", "/invitations", "{}", 403, "FORBIDDEN"},
    };
    for (const auto& [what, who, method, suffix, body, status, code] : cases) {
        const auto answer =
            server.sendAs(*who, method, path + suffix, body.empty() ? std::nullopt : std::optional(body));
        EXPECT_EQ(answer.status, status) << what << ": " << answer.body;
        EXPECT_EQ(answer.code(), code) << what;
    }
    // Refusals leave the membership as it was.
    EXPECT_EQ(version(), 4);
    EXPECT_EQ(server.sendAs(owner, "PATCH", path, R"({"name":"Crew 2"})").as<api::GroupDTO>().name, "Crew 2");
}

TEST_F(Groups, ARemovedMemberComesBackOnlyWhenAllowed) {
    EXPECT_EQ(server.sendAs(admin, "DELETE", path + "/members/" + member.userId).status, 204);
    EXPECT_EQ(server.sendAs(member, "GET", path).status, 404);
    const auto link =
        server.sendAs(admin, "POST", path + "/invitations", "{}").as<api::GroupInvitationDTO>(201);
    EXPECT_TRUE(link.url.ends_with("/join/" + link.shortCode));
    const std::string code = R"({"token":")" + link.shortCode + R"("})";
    EXPECT_TRUE(server.sendAs(member, "POST", "api/v1/group-invitations/resolve", code)
                    .as<api::GroupInvitationPreviewDTO>()
                    .removed);
    EXPECT_EQ(server.sendAs(member, "POST", "api/v1/group-invitations/accept", code).code(),
              "REMOVED_FROM_GROUP");
    EXPECT_EQ(server.sendAs(owner, "POST", path + "/members", user(member)).code(), "REMOVED_FROM_GROUP");
    const auto removals = server.sendAs(owner, "GET", path + "/removals").as<api::GroupRemovalListDTO>();
    ASSERT_EQ(removals.removals.size(), 1u);
    EXPECT_FALSE(removals.removals[0].rejoinAllowed);
    EXPECT_EQ(server.sendAs(admin, "POST", path + "/members/" + member.userId + "/rejoin").status, 204);
    const auto joined =
        server.sendAs(member, "POST", "api/v1/group-invitations/accept", code).as<api::GroupJoinResultDTO>();
    EXPECT_TRUE(joined.joined);
    EXPECT_EQ(joined.myRole, "MEMBER");
    EXPECT_TRUE(server.sendAs(member, "POST", "api/v1/group-invitations/accept", code)
                    .as<api::GroupJoinResultDTO>()
                    .alreadyMember);
    EXPECT_EQ(server.sendAs(owner, "GET", path + "/invitations")
                  .as<api::GroupInvitationListDTO>()
                  .invitations.at(0)
                  .acceptanceCount,
              1);
    EXPECT_EQ(server.sendAs(admin, "DELETE", path + "/invitations/" + link.invitationId).status, 204);
    EXPECT_EQ(server.sendAs(outsider, "POST", "api/v1/group-invitations/accept", code).code(),
              "INVITATION_REVOKED");
    EXPECT_EQ(server.sendAs(outsider, "POST", "api/v1/group-invitations/avatar", code).code(),
              "INVITATION_REVOKED");
}

TEST_F(Groups, OwnershipIsHandedOverAndAFullGroupTakesNoOne) {
    EXPECT_EQ(server.sendAs(owner, "POST", path + "/ownership", user(member)).status, 204);
    const auto seen = server.sendAs(owner, "GET", path).as<api::GroupDTO>();
    EXPECT_EQ(seen.ownerUserId, member.userId);
    EXPECT_EQ(seen.myRole, "ADMIN");
    EXPECT_EQ(server.sendAs(owner, "DELETE", path + "/members/me").status, 204);
    EXPECT_EQ(server.sendAs(member, "DELETE", path + "/members/me").code(), "OWNER_CANNOT_LEAVE");

    const auto link =
        server.sendAs(member, "POST", path + "/invitations", "{}").as<api::GroupInvitationDTO>(201);
    for (int index = 0; index < 48; ++index) {
        const auto joiner = server.enroll("joiner" + std::to_string(index));
        EXPECT_EQ(server
                      .sendAs(joiner, "POST", "api/v1/group-invitations/accept",
                              R"({"token":")" + link.token + R"("})")
                      .status,
                  200);
    }
    const std::string code = R"({"token":")" + link.token + R"("})";
    EXPECT_TRUE(server.sendAs(outsider, "POST", "api/v1/group-invitations/resolve", code)
                    .as<api::GroupInvitationPreviewDTO>()
                    .full);
    EXPECT_EQ(server.sendAs(outsider, "POST", "api/v1/group-invitations/accept", code).code(), "GROUP_FULL");
}

TEST(GroupOwnership, PassesToTheLongestStandingAdminElseMemberWhenTheOwnersAccountGoes) {
    struct Case {
        const char* what;
        std::string laterRole; // of the member who joined second
        bool laterOwns;
    };
    for (const auto& [what, laterRole, laterOwns] : std::vector<Case>{
             {"an admin before the members", "ADMIN", true},
             {"the longest-standing member without admins", "MEMBER", false},
         }) {
        SCOPED_TRACE(what);
        TestDevServer server;
        const auto owner = server.enroll("owner");
        const auto earlier = server.enroll("earlier");
        const auto later = server.enroll("later");
        const auto group =
            server.sendAs(owner, "POST", "api/v1/conversations", R"({"name":"Crew"})").as<api::GroupDTO>(201);
        const std::string path = "api/v1/conversations/" + group.conversationId;
        for (const auto* member : {&earlier, &later}) {
            server.befriend(owner, *member);
            EXPECT_EQ(server.sendAs(owner, "POST", path + "/members", user(*member)).status, 204);
            // Joined a second apart, by the server's clock.
            EXPECT_EQ(server
                          .control("PUT", "clock",
                                   member == &earlier ? R"({"offsetMilliseconds":1000})"
                                                      : R"({"offsetMilliseconds":2000})")
                          .status,
                      200);
        }
        EXPECT_EQ(server
                      .sendAs(owner, "PATCH", path + "/members/" + later.userId,
                              R"({"role":")" + laterRole + R"("})")
                      .status,
                  204);
        const auto before = server.sendAs(earlier, "GET", path).as<api::GroupDTO>();
        ASSERT_EQ(server.sendAs(owner, "DELETE", "api/v1/me").status, 204);

        const auto& heir = laterOwns ? later : earlier;
        const auto seen = server.sendAs(heir, "GET", path).as<api::GroupDTO>();
        EXPECT_EQ(seen.ownerUserId, heir.userId);
        EXPECT_EQ(seen.myRole, "OWNER");
        EXPECT_EQ(seen.memberCount, 2);
        EXPECT_GT(seen.membershipVersion, before.membershipVersion);
        // The new owner manages the group as the old one did.
        EXPECT_EQ(server.sendAs(heir, "PATCH", path, R"({"name":"Ours"})").status, 200);
    }
}

} // namespace
} // namespace orvi::devserver
