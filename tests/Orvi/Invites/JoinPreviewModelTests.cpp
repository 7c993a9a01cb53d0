#include "Orvi/Invites/JoinPreviewModel.h"
#include "tests/Orvi/Invites/FakeInvitations.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;

namespace {

NoteFailure serviceFailure(int64_t status, std::optional<std::string> code) {
    return DomainError::service(status, std::move(code));
}

TEST(JoinProblem, ComesFromTheServersCodeAloneComparedExactly) {
    const struct {
        NoteFailure failure;
        JoinProblem problem;
    } cases[] = {
        {CancellationError{}, JoinProblem::unknown},
        {DomainError::offline(), JoinProblem::offline},
        {DomainError::storage(), JoinProblem::unknown},
        {DomainError::malformed(), JoinProblem::unknown},
        {DomainError::unknown(), JoinProblem::unknown},
        {serviceFailure(410, std::nullopt), JoinProblem::unknown},
        {serviceFailure(410, "INVITATION_EXPIRED"), JoinProblem::expired},
        {serviceFailure(200, "INVITATION_REVOKED"), JoinProblem::revoked},
        {serviceFailure(404, "INVALID_INVITATION"), JoinProblem::invalid},
        {serviceFailure(409, "GROUP_FULL"), JoinProblem::full},
        {serviceFailure(403, "REMOVED_FROM_GROUP"), JoinProblem::removed},
        {serviceFailure(409, "group_full"), JoinProblem::unknown},
        {serviceFailure(500, "SOMETHING_ELSE"), JoinProblem::unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joinProblem(c.failure), c.problem) << "case " << (&c - cases);
    }
    using Keys = std::pair<QString, QString>;
    EXPECT_EQ(keys(JoinProblem::revoked), Keys("join_revoked_title", "join_new_link_body"));
    EXPECT_EQ(keys(JoinProblem::offline), Keys("join_check_failed_title", "join_check_offline_body"));
}

class JoinPreviewModelTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeGroupJoining> work = std::make_shared<FakeGroupJoining>();
    std::shared_ptr<JoinPreviewModel> model = JoinPreviewModel::make("code", work);
};

TEST_F(JoinPreviewModelTest, TheGroupsStateDecidesWhatStandsInTheWayOfJoining) {
    struct Flags {
        bool member = false;
        bool removed = false;
        bool full = false;
    };
    const struct {
        const char* name;
        Flags flags;
        std::optional<NoteFailure> joinFails;
        std::optional<JoinProblem> groupProblem;
        QString statusKey;
        bool card;
        bool mayJoinAgain;
    } cases[] = {
        {"open", {}, std::nullopt, std::nullopt, "join_prompt", false, false},
        {"member of a full group",
         {true, false, true},
         std::nullopt,
         std::nullopt,
         "join_already_member",
         false,
         false},
        {"full, then the join says full",
         {},
         serviceFailure(409, "GROUP_FULL"),
         JoinProblem::full,
         "join_full",
         false,
         false},
        {"revoked on joining",
         {},
         serviceFailure(410, "INVITATION_REVOKED"),
         JoinProblem::revoked,
         "join_prompt",
         true,
         false},
        {"offline on joining", {}, DomainError::offline(), std::nullopt, "join_offline", false, true},
        {"failed joining", {}, DomainError::storage(), std::nullopt, "join_failed", false, true},
    };
    for (const auto& c : cases) {
        work = std::make_shared<FakeGroupJoining>();
        work->previewed = GroupInvitationPreview{.conversationId = "g",
                                                 .name = "Crew",
                                                 .alreadyMember = c.flags.member,
                                                 .removed = c.flags.removed,
                                                 .full = c.flags.full};
        if (c.joinFails) {
            work->joined = std::unexpected(*c.joinFails);
        }
        model = JoinPreviewModel::make("code", work);
        EXPECT_TRUE(model->loading());
        QCoro::waitFor(model->load());
        QCoro::waitFor(model->join());
        EXPECT_EQ(work->count("join"), 1) << c.name;
        EXPECT_EQ(model->joined().has_value(), !c.joinFails) << c.name;
        EXPECT_EQ(model->groupProblem(), c.groupProblem) << c.name;
        EXPECT_EQ(model->showsProblemCard(), c.card) << c.name;
        EXPECT_EQ(model->statusKey(), c.statusKey) << c.name;
        QCoro::waitFor(model->join());
        EXPECT_EQ(work->count("join"), c.mayJoinAgain ? 2 : 1) << c.name;
    }
}

TEST_F(JoinPreviewModelTest, ARemovedOrFullGroupIsShownButNotJoined) {
    const struct {
        bool removed;
        bool full;
        JoinProblem problem;
        QString statusKey;
    } cases[] = {
        {true, true, JoinProblem::removed, "join_removed"},
        {false, true, JoinProblem::full, "join_full"},
    };
    for (const auto& c : cases) {
        work->previewed = GroupInvitationPreview{.name = "Crew", .removed = c.removed, .full = c.full};
        QCoro::waitFor(model->load());
        QCoro::waitFor(model->join());
        EXPECT_EQ(model->groupProblem(), c.problem);
        EXPECT_EQ(model->statusKey(), c.statusKey);
        EXPECT_FALSE(model->showsProblemCard());
    }
    EXPECT_EQ(work->count("join"), 0);
}

TEST_F(JoinPreviewModelTest, AFailedFirstLoadShowsTheCardAndAReloadClearsIt) {
    work->previewed = noteFailed(DomainError::offline());
    QCoro::waitFor(model->load());
    EXPECT_EQ(model->problem(), JoinProblem::offline);
    EXPECT_TRUE(model->showsProblemCard());
    EXPECT_FALSE(model->groupProblem());
    QCoro::waitFor(model->join());
    EXPECT_EQ(work->count("join"), 0);

    work->previewed = GroupInvitationPreview{.name = "Crew"};
    const auto previewing = work->gated("preview");
    auto reloading = model->load();
    EXPECT_TRUE(model->loading());
    EXPECT_FALSE(model->showsProblemCard());
    EXPECT_EQ(model->problem(), std::nullopt);
    previewing->open();
    QCoro::waitFor(std::move(reloading));
    EXPECT_FALSE(model->showsProblemCard());
    EXPECT_EQ(model->statusKey(), "join_prompt");
}

TEST_F(JoinPreviewModelTest, ThePictureComesAfterTheGroupIsShown) {
    work->previewed = GroupInvitationPreview{.name = "Crew"};
    QCoro::waitFor(model->load());
    EXPECT_EQ(work->count("avatar:m-1"), 0);

    work->previewed = GroupInvitationPreview{.name = "Crew", .avatarMediaId = "m-1"};
    work->picture = "/media/m-1";
    const auto picture = work->gated("avatar:m-1");
    auto loading = model->load();
    EXPECT_FALSE(model->loading());
    EXPECT_TRUE(model->preview());
    EXPECT_EQ(model->avatar(), std::nullopt);
    picture->open();
    QCoro::waitFor(std::move(loading));
    EXPECT_EQ(model->avatar(), std::filesystem::path("/media/m-1"));
}

} // namespace
