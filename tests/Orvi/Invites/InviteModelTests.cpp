#include "Orvi/Invites/InviteModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "tests/Orvi/Invites/FakeInvitations.h"

#include <QCoroTask>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;

namespace {

using Pane = InviteModel::Pane;

class InviteModelTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeInvitations> invitations = std::make_shared<FakeInvitations>();
    std::shared_ptr<InviteModel> model = InviteModel::make(invitations);
    std::vector<Pane> panes{Pane::checking};

    void SetUp() override {
        QObject::connect(model.get(), &ObservableObject::changed, [this, followed = model.get()] {
            if (panes.back() != followed->pane()) {
                panes.push_back(followed->pane());
            }
        });
    }
};

TEST_F(InviteModelTest, TheAnswersSettleThePaneOnceWithoutEverGoingBackToTheChoice) {
    const struct {
        const char* name;
        std::optional<bool> cached;
        std::optional<bool> fresh;
        std::vector<Pane> panes;
        std::vector<RelationshipType> made;
    } cases[] = {
        {"cached partner", true, false, {Pane::checking, Pane::created}, {RelationshipType::friend_}},
        {"cached partner, fresh too",
         true,
         true,
         {Pane::checking, Pane::created},
         {RelationshipType::friend_}},
        {"nothing known, fetch failed", std::nullopt, std::nullopt, {Pane::checking, Pane::choose}, {}},
        {"nothing known, fresh partner",
         std::nullopt,
         true,
         {Pane::checking, Pane::created},
         {RelationshipType::friend_}},
        {"no partner", false, false, {Pane::checking, Pane::choose}, {}},
        {"a partner turns up while choosing",
         false,
         true,
         {Pane::checking, Pane::choose, Pane::created},
         {RelationshipType::friend_}},
    };
    for (const auto& c : cases) {
        invitations = std::make_shared<FakeInvitations>();
        invitations->cached = c.cached;
        invitations->fresh = c.fresh;
        model = InviteModel::make(invitations);
        panes = {Pane::checking};
        SetUp();
        QCoro::waitFor(model->check());
        EXPECT_EQ(panes, c.panes) << c.name;
        EXPECT_EQ(invitations->made, c.made) << c.name;
        QCoro::waitFor(model->check());
        EXPECT_EQ(invitations->count("cached"), 1) << c.name << ": a second check returns at once";
    }
}

TEST_F(InviteModelTest, AChoiceMadeBeforeTheFreshAnswerStands) {
    invitations->cached = false;
    invitations->fresh = true;
    const auto fresh = invitations->gated("fresh");
    auto checking = model->check();
    ASSERT_EQ(model->pane(), Pane::choose);
    // What the partner card does.
    model->setPane(Pane::created);
    QCoro::waitFor(model->create(RelationshipType::partner));
    fresh->open();
    QCoro::waitFor(std::move(checking));
    EXPECT_EQ(model->pane(), Pane::created);
    EXPECT_EQ(invitations->made, std::vector{RelationshipType::partner});
    EXPECT_EQ(model->created(), createdLink(RelationshipType::partner));
}

TEST_F(InviteModelTest, AFailedLinkIsRetriedWithItsKindAndOneCreationRunsAtATime) {
    invitations->makeFails = NoteFailure(DomainError::offline());
    QCoro::waitFor(model->create(RelationshipType::partner));
    EXPECT_TRUE(model->failed());
    EXPECT_EQ(model->error(), DomainError::offline());
    EXPECT_FALSE(model->created());

    invitations->makeFails.reset();
    const auto making = invitations->gated("make");
    auto retry = model->create(model->requested());
    EXPECT_FALSE(model->failed());
    EXPECT_EQ(model->error(), std::nullopt);
    EXPECT_TRUE(model->creating());
    QCoro::waitFor(model->create(RelationshipType::friend_)); // a double tap
    making->open();
    QCoro::waitFor(std::move(retry));
    EXPECT_EQ(invitations->made, (std::vector{RelationshipType::partner, RelationshipType::partner}));
    EXPECT_EQ(model->created(), createdLink(RelationshipType::partner));
    EXPECT_FALSE(model->failed());
}

TEST_F(InviteModelTest, ACancelledCreationIsAnUnknownFailure) {
    invitations->makeFails = NoteFailure(CancellationError{});
    QCoro::waitFor(model->create(RelationshipType::friend_));
    EXPECT_TRUE(model->failed());
    EXPECT_EQ(model->error(), DomainError::unknown());
}

TEST_F(InviteModelTest, AnOwnerThatGoesWhileACreationWaitsLetsItEndFirst) {
    const auto making = invitations->gated("make");
    struct Owner {
        std::shared_ptr<InviteModel> model;
        TaskScope tasks;
    };
    auto owner = std::make_unique<Owner>(std::exchange(model, nullptr));
    const std::weak_ptr<InviteModel> watched = owner->model;
    owner->tasks.start(owner->model->create(RelationshipType::friend_));
    // The answer comes while the owner waits in its going.
    QTimer::singleShot(20, [making] { making->open(); });
    owner.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(invitations->made, std::vector{RelationshipType::friend_});
}

} // namespace
