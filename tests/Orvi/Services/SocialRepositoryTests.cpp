#include "Orvi/API/Bodies/InvitationBodies.h"
#include "Orvi/Services/SocialRepository.h"
#include "tests/Orvi/Services/ServicesTesting.h"

#include <algorithm>

namespace orvi::testing {
namespace {

class SocialRepositoryTest : public ServicesTest {
  protected:
    SocialRepository social{context()};

    std::optional<int64_t> lastSync(const std::string& resource) {
        return await(storage->lastSync(resource)).value_or(std::nullopt);
    }
    std::vector<Relationship> cached() {
        return await(storage->cachedRelationships()).value_or(std::vector<Relationship>());
    }
};

TEST_F(SocialRepositoryTest, RelationshipsAreCachedAndMarkedSyncedEvenWhenTheListEmpties) {
    EXPECT_EQ(lastSync(SocialRepository::relationshipsResource), std::nullopt);
    const auto fresh = await(social.refreshRelationships());
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->size(), 1u);
    EXPECT_EQ(fresh->front().peerUserId, bob.userId);
    EXPECT_EQ(fresh->front().peerDisplayName, "Bob");
    EXPECT_EQ(fresh->front().type, RelationshipType::friend_);
    EXPECT_EQ(cached(), *fresh);
    const auto firstSync = lastSync(SocialRepository::relationshipsResource);
    ASSERT_TRUE(firstSync);

    EXPECT_EQ(server.sendAs(bob, "DELETE", "api/v1/relationships/" + fresh->front().relationshipId).status,
              200);
    const auto emptied = await(social.refreshRelationships());
    ASSERT_TRUE(emptied);
    EXPECT_TRUE(emptied->empty());
    EXPECT_TRUE(cached().empty());
    EXPECT_GE(lastSync(SocialRepository::relationshipsResource).value_or(0), *firstSync);
}

TEST_F(SocialRepositoryTest, AnAnswerAfterASessionChangeReachesTheCallerButNotTheStore) {
    signOutDuringNextRequest();
    const auto fresh = await(social.refreshRelationships());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->size(), 1u);
    EXPECT_TRUE(cached().empty());
    EXPECT_EQ(lastSync(SocialRepository::relationshipsResource), std::nullopt);
}

TEST_F(SocialRepositoryTest, ASignOutWhileTheRowsAreWrittenLeavesNoSyncMark) {
    // Read at the start and before the rows; the sign-out lands while they are written.
    signOutAfterGenerationReads(2);
    ASSERT_TRUE(await(social.refreshRelationships()));
    EXPECT_EQ(lastSync(SocialRepository::relationshipsResource), std::nullopt);
}

TEST_F(SocialRepositoryTest, AStoreThatRefusesTheRowsStillAnswersAndRecordsNoSync) {
    breakWritesOf("CachedRelationship");
    const auto fresh = await(social.refreshRelationships());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->size(), 1u);
    EXPECT_EQ(lastSync(SocialRepository::relationshipsResource), std::nullopt);
}

TEST_F(SocialRepositoryTest, AServerFailureIsThrownAndChangesNothing) {
    server.addFault(
        R"({"method":"GET","path":"/api/v1/relationships","action":"STATUS","status":500,"code":"BROKEN"})");
    const auto fresh = await(social.refreshRelationships());
    ASSERT_FALSE(fresh);
    EXPECT_EQ(domainError(fresh.error()), DomainError::service(500, "BROKEN"));
    EXPECT_EQ(lastSync(SocialRepository::relationshipsResource), std::nullopt);
}

TEST_F(SocialRepositoryTest, OnlyAnActiveInvitationKeepsItsLink) {
    const auto link = [&] {
        return server.sendAs(alice, "POST", "api/v1/invitations", R"({"relationshipType":"PARTNER"})")
            .as<api::CreateInvitationResponseDTO>(201);
    };
    const auto active = link();
    const auto revoked = link();
    EXPECT_LT(server.sendAs(alice, "DELETE", "api/v1/invitations/" + revoked.invitationId).status, 300);

    const auto fresh = await(social.refreshInvitations());
    ASSERT_TRUE(fresh);
    const auto find = [&](const std::string& id) {
        return *std::ranges::find(*fresh, id, &InvitationSummary::invitationId);
    };
    EXPECT_TRUE(find(active.invitationId).active);
    EXPECT_EQ(find(active.invitationId).url, active.url);
    EXPECT_EQ(find(active.invitationId).relationshipType, RelationshipType::partner);
    EXPECT_FALSE(find(revoked.invitationId).active);
    EXPECT_EQ(find(revoked.invitationId).url, std::nullopt);
    EXPECT_TRUE(lastSync(SocialRepository::invitationsResource));
    EXPECT_EQ(await(storage->cachedInvitations(0)).value_or(std::vector<InvitationSummary>()).size(),
              fresh->size());
}

TEST(PendingRequests, DirectionsAndStatusesReadExactly) {
    struct Case {
        std::string direction;
        std::string status;
        PendingRequest::Direction expectedDirection;
        PendingRequest::Status expectedStatus;
    };
    const std::vector<Case> cases = {
        {"INCOMING", "PENDING", PendingRequest::Direction::incoming, PendingRequest::Status::pending},
        {"incoming", "ACCEPTED", PendingRequest::Direction::outgoing, PendingRequest::Status::accepted},
        {"OUTGOING", "DECLINED", PendingRequest::Direction::outgoing, PendingRequest::Status::declined},
        {"INCOMING", "CANCELLED", PendingRequest::Direction::incoming, PendingRequest::Status::cancelled},
        {"INCOMING", "EXPIRED", PendingRequest::Direction::incoming, PendingRequest::Status::pending},
        {"INCOMING", "declined", PendingRequest::Direction::incoming, PendingRequest::Status::pending},
    };
    std::vector<api::PendingRequestDTO> answers;
    for (const auto& each : cases) {
        answers.push_back({.requestId = each.direction + each.status,
                           .direction = each.direction,
                           .status = each.status,
                           .otherUserId = "u"});
    }
    const auto requests = pendingRequests(answers);
    ASSERT_EQ(requests.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(requests[i].requestId, cases[i].direction + cases[i].status);
        EXPECT_EQ(requests[i].direction, cases[i].expectedDirection) << cases[i].direction;
        EXPECT_EQ(requests[i].status, cases[i].expectedStatus) << cases[i].status;
    }
}

} // namespace
} // namespace orvi::testing
