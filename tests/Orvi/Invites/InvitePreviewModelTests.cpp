#include "Orvi/Invites/InvitePreviewModel.h"
#include "tests/Orvi/Invites/FakeInvitations.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;

namespace {

using Standing = PreviewStanding;

class InvitePreviewModelTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeInvitations> invitations = std::make_shared<FakeInvitations>();
    std::shared_ptr<InvitePreviewModel> model = InvitePreviewModel::make("tok", invitations);
};

TEST_F(InvitePreviewModelTest, LoadsOnceWhileALoadRunsAndNotAgainOnceThereIsAPreview) {
    invitations->partnered = true;
    const auto previewing = invitations->gated("preview");
    auto first = model->load();
    auto second = model->load();
    EXPECT_TRUE(model->loading());
    previewing->open();
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    QCoro::waitFor(model->load());
    EXPECT_EQ(invitations->count("preview"), 1);
    EXPECT_TRUE(model->hasPartner());
    EXPECT_FALSE(model->loading());

    // The retry clears the preview first; a failure is kept, a cancellation as unknown.
    invitations->previewed = noteFailed(DomainError::service(410));
    model->clearPreview();
    QCoro::waitFor(model->load());
    EXPECT_EQ(model->error(), DomainError::service(410));
    invitations->previewed = std::unexpected(NoteFailure(CancellationError{}));
    QCoro::waitFor(model->load());
    EXPECT_EQ(model->error(), DomainError::unknown());
    EXPECT_EQ(invitations->count("preview"), 3);
}

TEST_F(InvitePreviewModelTest, TheStandingFollowsTheOfferTheConnectionAndThePartner) {
    const struct {
        bool own;
        RelationshipType offered;
        std::optional<RelationshipType> existing;
        bool hasPartner;
        Standing standing;
    } cases[] = {
        {true, partner, partner, true, {Standing::OwnInvitation{}}},
        {false, friend_, std::nullopt, false, {Standing::Offer{false, false, false}}},
        {false, partner, std::nullopt, false, {Standing::Offer{true, false, false}}},
        {false, partner, std::nullopt, true, {Standing::Offer{false, true, false}}},
        {false, partner, friend_, false, {Standing::Offer{true, false, true}}},
        {false, partner, friend_, true, {Standing::Connected{true}}},
        {false, friend_, friend_, false, {Standing::Connected{false}}},
        {false, friend_, partner, true, {Standing::Connected{false}}},
        {false, partner, partner, false, {Standing::Connected{false}}},
    };
    EXPECT_EQ(model->standing(), std::nullopt);
    for (const auto& c : cases) {
        invitations->previewed = InvitationPreview{
            .relationshipType = c.offered, .isSelfInvite = c.own, .existingRelationshipType = c.existing};
        invitations->partnered = c.hasPartner;
        model->clearPreview();
        QCoro::waitFor(model->load());
        EXPECT_EQ(model->standing(), c.standing) << "case " << (&c - cases);
    }
}

TEST_F(InvitePreviewModelTest, AcceptsOnceAndOnlyAnUndowngradedPartnershipCounts) {
    const struct {
        RelationshipType requested;
        RelationshipType effective;
        bool downgraded;
        bool partners;
    } cases[] = {
        {partner, partner, false, true},
        {partner, friend_, true, false},
        {partner, partner, true, false},
        {friend_, friend_, false, false},
    };
    for (const auto& c : cases) {
        invitations->accepted = AcceptedInvitation{
            .requestedType = c.requested, .effectiveType = c.effective, .downgraded = c.downgraded};
        model = InvitePreviewModel::make("tok", invitations);
        EXPECT_FALSE(model->becamePartners());
        QCoro::waitFor(model->accept());
        EXPECT_EQ(model->becamePartners(), c.partners);
    }
    QCoro::waitFor(model->accept());
    EXPECT_EQ(invitations->count("accept"), 4);
}

TEST_F(InvitePreviewModelTest, AFailedAcceptanceMayBeTriedAgain) {
    invitations->accepted = noteFailed(DomainError::offline());
    QCoro::waitFor(model->accept());
    EXPECT_EQ(model->error(), DomainError::offline());
    EXPECT_FALSE(model->accepting());
    invitations->accepted = AcceptedInvitation{.peerDisplayName = "Ana"};
    QCoro::waitFor(model->accept());
    EXPECT_EQ(model->error(), std::nullopt);
    EXPECT_EQ(model->accepted()->peerDisplayName, "Ana");
}

TEST_F(InvitePreviewModelTest, OpensOnlyAfterAnAcceptanceAndOneLookupAtATime) {
    EXPECT_EQ(QCoro::waitFor(model->open()), std::nullopt);
    EXPECT_FALSE(model->opening());
    EXPECT_FALSE(model->openFailed());
    EXPECT_EQ(invitations->count("conversation"), 0);

    QCoro::waitFor(model->accept());
    QCoro::waitFor(model->open());
    EXPECT_TRUE(model->openFailed());

    invitations->found = EntityID<ConversationKind>("c-1");
    const auto looking = invitations->gated("conversation");
    auto first = model->open();
    EXPECT_TRUE(model->opening());
    EXPECT_FALSE(model->openFailed());
    EXPECT_EQ(QCoro::waitFor(model->open()), std::nullopt);
    looking->open();
    EXPECT_EQ(QCoro::waitFor(std::move(first)), EntityID<ConversationKind>("c-1"));
    EXPECT_FALSE(model->openFailed());
    EXPECT_EQ(invitations->count("conversation"), 2);
}

} // namespace
