#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/GroupInvitationBodies.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Services/GroupRepository.h"
#include "Orvi/Services/ProfileRepository.h"
#include "tests/Orvi/Services/ServicesTesting.h"

namespace orvi::testing {
namespace {

class GroupRepositoryTest : public ServicesTest {
  protected:
    ConversationRepository conversations{context()};
    GroupRepository groups{context(), conversations};

    // A group of Bob's, with Alice in it when asked.
    std::string bobsGroup(bool withAlice) {
        const auto group =
            server.sendAs(bob, "POST", "api/v1/conversations", R"({"name":"Crew"})").as<api::GroupDTO>(201);
        if (withAlice) {
            EXPECT_EQ(server
                          .sendAs(bob, "POST", "api/v1/conversations/" + group.conversationId + "/members",
                                  R"({"userId":")" + alice.userId + R"("})")
                          .status,
                      204);
        }
        return group.conversationId;
    }
};

TEST_F(GroupRepositoryTest, AGroupIsReadCachedAndLeft) {
    const auto groupId = bobsGroup(true);
    ASSERT_TRUE(await(conversations.refresh()));
    const auto detail = await(groups.detail(EntityID<ConversationKind>(groupId)));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->myRole, GroupRole::member);
    EXPECT_EQ(detail->ownerUserId, bob.userId);
    const auto members = await(groups.members(EntityID<ConversationKind>(groupId)));
    ASSERT_TRUE(members);
    EXPECT_EQ(members->size(), 2u);
    const auto cached = await(groups.cached(EntityID<ConversationKind>(groupId)));
    EXPECT_EQ(cached.detail, *detail);
    EXPECT_EQ(cached.members, *members);

    auto watch = conversations.watchConversations();
    EXPECT_EQ(await(watch.next())->size(), 2u);
    ASSERT_TRUE(await(groups.leave(EntityID<ConversationKind>(groupId))));
    const auto after = await(watch.next());
    ASSERT_EQ(after->size(), 1u);
    EXPECT_EQ(after->front().conversationId, conversationId);
    EXPECT_EQ(await(groups.cached(EntityID<ConversationKind>(groupId))).detail, std::nullopt);
}

TEST_F(GroupRepositoryTest, AGroupTheServerNoLongerShowsIsMarkedGoneBeforeTheFailureArrives) {
    const auto groupId = bobsGroup(true);
    ASSERT_TRUE(await(conversations.refresh()));
    ASSERT_TRUE(await(groups.detail(EntityID<ConversationKind>(groupId))));
    EXPECT_EQ(
        server.sendAs(bob, "DELETE", "api/v1/conversations/" + groupId + "/members/" + alice.userId).status,
        204);

    const auto detail = await(groups.detail(EntityID<ConversationKind>(groupId)));
    ASSERT_FALSE(detail);
    const auto error = domainError(detail.error());
    ASSERT_TRUE(error && std::holds_alternative<DomainError::Service>(error->value));
    EXPECT_EQ(await(groups.cached(EntityID<ConversationKind>(groupId))).detail, std::nullopt);
    const auto cachedList = await(conversations.cachedConversations());
    const auto group = std::ranges::find(cachedList, groupId, &Conversation::conversationId);
    ASSERT_NE(group, cachedList.end());
    EXPECT_TRUE(group->inaccessible);
}

TEST_F(GroupRepositoryTest, AnInvitationIsPreviewedAndAcceptedIntoTheList) {
    const auto groupId = bobsGroup(false);
    const auto link = server.sendAs(bob, "POST", "api/v1/conversations/" + groupId + "/invitations", "{}")
                          .as<api::GroupInvitationDTO>(201);
    const auto preview = await(groups.previewInvitation(link.token));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->conversationId, groupId);
    EXPECT_FALSE(preview->alreadyMember);

    const auto joined = await(groups.acceptInvitation(link.token));
    ASSERT_TRUE(joined);
    EXPECT_EQ(*joined, groupId);
    const auto cachedList = await(conversations.cachedConversations());
    EXPECT_NE(std::ranges::find(cachedList, groupId, &Conversation::conversationId), cachedList.end());
}

TEST_F(GroupRepositoryTest, ALinkTheServerNoLongerKnowsCountsAsRevoked) {
    const auto groupId = bobsGroup(true);
    struct Case {
        int status;
        bool revoked;
    };
    for (const auto& [status, revoked] : {Case{404, true}, Case{403, false}}) {
        server.addFault(
            R"({"method":"DELETE","path":"/api/v1/conversations/*/invitations/*","action":"STATUS","status":)" +
            std::to_string(status) + "}");
        const auto done = await(groups.revokeLink(EntityID<ConversationKind>(groupId), newLowerCaseUUID()));
        EXPECT_EQ(done.has_value(), revoked) << status;
        if (!done) {
            const auto error = domainError(done.error());
            ASSERT_TRUE(error && std::holds_alternative<DomainError::Service>(error->value));
            EXPECT_EQ(std::get<DomainError::Service>(error->value).status, status);
        }
    }
}

class ProfileRepositoryTest : public ServicesTest {
  protected:
    ProfileRepository profiles{context()};
};

TEST_F(ProfileRepositoryTest, TheOwnProfileIsCachedAndAnswersOffline) {
    const auto offline = R"({"method":"GET","path":"/api/v1/me","action":"TRUNCATE","keptBytes":3})";
    server.addFault(offline);
    const auto none = await(profiles.refresh());
    ASSERT_FALSE(none);
    EXPECT_EQ(domainError(none.error()), DomainError::offline());

    const auto fresh = await(profiles.refresh());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->userId, alice.userId);
    EXPECT_EQ(fresh->deviceId, alice.deviceId);
    EXPECT_EQ(fresh->displayName, "Alice");
    server.addFault(offline);
    EXPECT_EQ(await(profiles.refresh()), fresh);
}

TEST_F(ProfileRepositoryTest, AChangeWithNothingCachedFetchesTheProfileFirstAndStoresTheMerge) {
    const auto changed = await(profiles.updateProfile({.displayName = "Ally"}));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->displayName, "Ally");
    EXPECT_EQ(changed->deviceId, alice.deviceId);
    EXPECT_EQ(await(storage->cachedProfile()).value_or(std::nullopt), changed);
}

TEST_F(ProfileRepositoryTest, PeersDevicesAndTheRevisionFormat) {
    const auto peer = await(profiles.peerProfile(EntityID<UserKind>(bob.userId)));
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->displayName, "Bob");
    EXPECT_EQ(await(storage->cachedPeerProfile(EntityID<UserKind>(bob.userId))).value_or(std::nullopt), peer);
    EXPECT_EQ(domainError(await(profiles.peerProfile("../me")).error()), DomainError::malformed());

    const auto devices = await(profiles.devices());
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->size(), 1u);
    EXPECT_TRUE(devices->front().current);
    EXPECT_TRUE(await(profiles.renameDevice("Desk")));
    EXPECT_EQ(await(profiles.devices())->front().name, "Desk");
    EXPECT_TRUE(await(profiles.reportRevisionFormat()));
}

} // namespace
} // namespace orvi::testing
