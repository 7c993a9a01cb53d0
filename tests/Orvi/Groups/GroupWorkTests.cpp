#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/Groups/GroupWork.h"
#include "tests/Orvi/Services/ServicesTesting.h"

namespace orvi::testing {
namespace {

class GroupWorkTest : public ServicesTest {
  protected:
    std::shared_ptr<ConversationRepository> conversations =
        std::make_shared<ConversationRepository>(context());
    std::shared_ptr<Contacts> contacts = std::make_shared<Contacts>(context(), conversations);
    GroupWork work{*contacts->groups(), contacts, ProfileRepository(context())};

    std::string aliceGroupWithBob() {
        auto created = await(contacts->createGroup("Crew"));
        EXPECT_TRUE(created);
        const std::string id = created.value_or("");
        EXPECT_TRUE(await(work.addMember(EntityID<UserKind>(bob.userId), EntityID<ConversationKind>(id))));
        return id;
    }
    GroupMember memberOf(const std::string& group, const std::string& userId) {
        const auto members = await(work.members(EntityID<ConversationKind>(group)));
        EXPECT_TRUE(members);
        for (const auto& each : members.value_or(std::vector<GroupMember>())) {
            if (each.userId == userId) {
                return each;
            }
        }
        ADD_FAILURE() << userId << " is no member";
        return {};
    }
    size_t hits(const std::string& rule) {
        return server.control("GET", "faults/" + rule).as<devserver::FaultRuleDTO>().hits.size();
    }
};

TEST_F(GroupWorkTest, AnOwnerChangesRolesRemovalsNameAndOwnershipOnTheServer) {
    const auto group = aliceGroupWithBob();
    ASSERT_TRUE(await(
        work.setRole(GroupRole::admin, EntityID<UserKind>(bob.userId), EntityID<ConversationKind>(group))));
    EXPECT_EQ(memberOf(group, bob.userId).role, GroupRole::admin);
    ASSERT_TRUE(await(
        work.setRole(GroupRole::member, EntityID<UserKind>(bob.userId), EntityID<ConversationKind>(group))));
    EXPECT_EQ(memberOf(group, bob.userId).role, GroupRole::member);

    ASSERT_TRUE(await(work.rename(EntityID<ConversationKind>(group), "Night owls")));
    EXPECT_EQ(await(work.group(EntityID<ConversationKind>(group)))->name, "Night owls");

    ASSERT_TRUE(await(work.removeMember(EntityID<UserKind>(bob.userId), EntityID<ConversationKind>(group))));
    auto removals = await(work.removals(EntityID<ConversationKind>(group)));
    ASSERT_TRUE(removals && removals->size() == 1u);
    EXPECT_FALSE(removals->front().rejoinAllowed);
    const auto refused =
        await(work.addMember(EntityID<UserKind>(bob.userId), EntityID<ConversationKind>(group)));
    ASSERT_FALSE(refused);
    EXPECT_EQ(domainError(refused.error()), DomainError::service(403, "REMOVED_FROM_GROUP"));
    ASSERT_TRUE(await(work.allowRejoin(EntityID<UserKind>(bob.userId), EntityID<ConversationKind>(group))));
    EXPECT_TRUE(await(work.removals(EntityID<ConversationKind>(group)))->front().rejoinAllowed);
    ASSERT_TRUE(await(work.addMember(EntityID<UserKind>(bob.userId), EntityID<ConversationKind>(group))));

    // The owner cannot leave before handing the group over.
    const auto stays = await(work.leave(EntityID<ConversationKind>(group)));
    ASSERT_FALSE(stays);
    EXPECT_TRUE(std::holds_alternative<DomainError::Service>(domainError(stays.error())->value));
    EXPECT_EQ(std::get<DomainError::Service>(domainError(stays.error())->value).status, 409);
    ASSERT_TRUE(
        await(work.transferOwnership(EntityID<UserKind>(bob.userId), EntityID<ConversationKind>(group))));
    const auto handed = await(work.group(EntityID<ConversationKind>(group)));
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->ownerUserId, bob.userId);
    EXPECT_NE(handed->myRole, GroupRole::owner);
    EXPECT_TRUE(await(work.leave(EntityID<ConversationKind>(group))));
}

TEST_F(GroupWorkTest, LinksAreMadeListedAndRevoked) {
    const auto group = aliceGroupWithBob();
    const auto link = await(work.createLink(EntityID<ConversationKind>(group)));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->url.starts_with("https://"));
    auto links = await(work.links(EntityID<ConversationKind>(group)));
    ASSERT_TRUE(links && links->size() == 1u);
    EXPECT_TRUE(links->front().active);
    ASSERT_TRUE(await(work.revokeLink(links->front().invitationId, EntityID<ConversationKind>(group))));
    EXPECT_FALSE(await(work.links(EntityID<ConversationKind>(group)))->front().active);
}

TEST_F(GroupWorkTest, OnlyPendingRequestsTheUserSentCount) {
    const auto carol = server.enroll("carol", "Carol");
    const auto dave = server.enroll("dave", "Dave");
    const auto erin = server.enroll("erin", "Erin");
    ASSERT_TRUE(await(work.sendFriendRequest(EntityID<UserKind>(carol.userId))));
    ASSERT_TRUE(await(work.sendFriendRequest(EntityID<UserKind>(dave.userId))));
    // Dave declines; Erin asks Alice, which is no request of Alice's.
    const auto toDave = server.sendAs(dave, "GET", "api/v1/friend-requests").as<api::PendingRequestListDTO>();
    ASSERT_EQ(toDave.incoming.size(), 1u);
    EXPECT_EQ(
        server.sendAs(dave, "POST", "api/v1/friend-requests/" + toDave.incoming[0].requestId + "/decline")
                .status /
            100,
        2);
    EXPECT_EQ(server.sendAs(erin, "POST", "api/v1/friend-requests", R"({"userId":")" + alice.userId + R"("})")
                      .status /
                  100,
              2);
    const auto asked = await(work.sentRequestIds());
    ASSERT_TRUE(asked);
    EXPECT_EQ(*asked, std::set<std::string>{carol.userId});
}

TEST_F(GroupWorkTest, IdsThatAreNotCanonicalSendNothing) {
    const auto group = aliceGroupWithBob();
    std::vector<std::string> watches;
    for (const char* path :
         {"/api/v1/conversations/*/members", "/api/v1/conversations/*/members/*",
          "/api/v1/conversations/*/members/*/rejoin", "/api/v1/conversations/*/ownership"}) {
        watches.push_back(server.addFault(std::string(R"({"path":")") + path +
                                          R"(","count":100,"action":"DELAY","delayMilliseconds":1})"));
    }
    std::string upper = bob.userId;
    std::ranges::transform(upper, upper.begin(), ::toupper);
    for (const std::string& id :
         {upper, "{" + bob.userId + "}", bob.userId.substr(1), std::string("../me")}) {
        for (auto result :
             {await(work.removeMember(EntityID<UserKind>(id), EntityID<ConversationKind>(group))),
              await(work.allowRejoin(EntityID<UserKind>(id), EntityID<ConversationKind>(group))),
              await(
                  work.setRole(GroupRole::admin, EntityID<UserKind>(id), EntityID<ConversationKind>(group))),
              await(work.transferOwnership(EntityID<UserKind>(id), EntityID<ConversationKind>(group))),
              await(work.addMember(EntityID<UserKind>(id), EntityID<ConversationKind>(group)))}) {
            ASSERT_FALSE(result) << id;
            EXPECT_EQ(domainError(result.error()), DomainError::malformed()) << id;
        }
    }
    for (const auto& watch : watches) {
        EXPECT_EQ(hits(watch), 0u);
    }
}

TEST_F(GroupWorkTest, TheUserAndTheListNeverFail) {
    GroupWork anonymous{*contacts->groups(), contacts, std::nullopt};
    EXPECT_EQ(await(anonymous.myUserId()), std::nullopt);
    EXPECT_EQ(await(work.myUserId()), std::nullopt); // no profile cached yet
    ASSERT_TRUE(await(ProfileRepository(context()).refresh()));
    EXPECT_EQ(await(work.myUserId()), alice.userId);

    server.addFault(R"({"method":"GET","path":"/api/v1/conversations","action":"DROP"})");
    await(work.refreshConversationList());
    Contacts listless(context(), nullptr);
    await(listless.refreshConversationList());
}

} // namespace
} // namespace orvi::testing
