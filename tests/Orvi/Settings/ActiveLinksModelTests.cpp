#include "Orvi/DesignSystem/LinkExpiryText.h"
#include "Orvi/Settings/ActiveLinksModel.h"
#include "Orvi/Settings/LinkTexts.h"
#include "tests/Orvi/Settings/FakeSettingsWork.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;

namespace {

using Links = std::vector<InvitationSummary>;

std::vector<std::string> ids(const Links& links) {
    std::vector<std::string> shown;
    for (const auto& link : links) {
        shown.push_back(link.invitationId);
    }
    return shown;
}

class ActiveLinksModelTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeLinksWork> work = std::make_shared<FakeLinksWork>();
    std::unique_ptr<ActiveLinksModel> model = ActiveLinksModel::make(work);
};

TEST_F(ActiveLinksModelTest, TheCacheShowsAtOnceAndTheServersListReplacesIt) {
    work->cached = Links{someLink("a"), someLink("old", RelationshipType::friend_, false),
                         someLink("b", RelationshipType::partner, true, std::nullopt)};
    work->answers = {Links{someLink("c"), someLink("a")}};
    const auto gate = work->gated("fetch1");
    auto loading = model->load();
    EXPECT_TRUE(model->known());
    EXPECT_TRUE(model->loading());
    EXPECT_EQ(ids(model->visibleLinks()), std::vector<std::string>{"a"})
        << "inactive and address-less links never show";
    gate->open();
    QCoro::waitFor(std::move(loading));
    EXPECT_EQ(ids(model->visibleLinks()), (std::vector<std::string>{"c", "a"}));
    EXPECT_FALSE(model->loading());
}

TEST_F(ActiveLinksModelTest, AFailedFetchKeepsTheListAndNothingEverObtainedStaysUnknown) {
    work->answers = {noteFailed(DomainError::offline())};
    QCoro::waitFor(model->load());
    EXPECT_FALSE(model->known());
    EXPECT_EQ(model->error(), DomainError::offline());
    work->answers = {Links{someLink("a")}, noteFailed(DomainError::service(500))};
    work->fetches = 0;
    QCoro::waitFor(model->refresh());
    EXPECT_EQ(model->error(), std::nullopt);
    QCoro::waitFor(model->refresh());
    EXPECT_EQ(ids(model->links()), std::vector<std::string>{"a"});
    EXPECT_EQ(model->error(), DomainError::service(500));
    EXPECT_TRUE(model->known());
}

TEST_F(ActiveLinksModelTest, RevokeOutcomes) {
    const struct {
        const char* name;
        NoteResult<void> revoked;
        NoteResult<Links> refreshed;
        Links shownAfterRevoke;
        std::optional<DomainError> error;
    } cases[] = {
        {"success", NoteResult<void>(), Links{someLink("b")}, Links{someLink("b")}, std::nullopt},
        {"failure outlives a good refresh", noteFailed(DomainError::offline()),
         Links{someLink("a"), someLink("b")}, Links{someLink("a"), someLink("b")}, DomainError::offline()},
        {"a cancellation shows as unknown", std::unexpected(NoteFailure(CancellationError{})),
         Links{someLink("a"), someLink("b")}, Links{someLink("a"), someLink("b")}, DomainError::unknown()},
    };
    for (const auto& c : cases) {
        work = std::make_shared<FakeLinksWork>();
        model = ActiveLinksModel::make(work);
        work->answers = {Links{someLink("a"), someLink("b")}, c.refreshed};
        QCoro::waitFor(model->load());
        work->revoked = c.revoked;
        const auto gate = work->gated("revoke a");
        auto revoking = model->revoke("a");
        EXPECT_EQ(ids(model->links()), (std::vector<std::string>{"a", "b"}))
            << c.name << ": unchanged while asked";
        gate->open();
        QCoro::waitFor(std::move(revoking));
        EXPECT_EQ(model->links(), c.shownAfterRevoke) << c.name;
        EXPECT_EQ(model->error(), c.error) << c.name;
    }
}

TEST_F(ActiveLinksModelTest, AListFetchedBeforeARevokeNeverBringsTheLinkBack) {
    // The load's fetch is under way with the link still listed when the revoke is confirmed.
    work->answers = {Links{someLink("a"), someLink("b")}, Links{someLink("b")}};
    const auto first = work->gated("fetch1");
    auto loading = model->load();
    auto revoking = model->revoke("a");
    first->open(); // the old list lands, then the fetch the revoke asked for replaces it
    QCoro::waitFor(std::move(revoking));
    QCoro::waitFor(std::move(loading));
    EXPECT_EQ(ids(model->links()), std::vector<std::string>{"b"});
    EXPECT_EQ(work->fetches, 2);
    EXPECT_FALSE(model->loading());
}

TEST_F(ActiveLinksModelTest, RefreshesAskedForWhileOneRunsShareTheNextFetch) {
    work->answers = {Links{someLink("a")}, Links{someLink("b")}};
    const auto first = work->gated("fetch1");
    auto one = model->refresh();
    auto two = model->refresh();
    auto three = model->refresh();
    first->open();
    QCoro::waitFor(std::move(one));
    QCoro::waitFor(std::move(two));
    QCoro::waitFor(std::move(three));
    EXPECT_EQ(work->fetches, 2);
    EXPECT_EQ(ids(model->links()), std::vector<std::string>{"b"});
}

TEST(LinkTexts, UsageAndStatus) {
    EXPECT_EQ(linkUsageText(0), "Not used yet");
    EXPECT_EQ(linkUsageText(3), "3 joined");
    InvitationSummary link = someLink("a");
    link.acceptanceCount = 1;
    link.expiresAt = 1'000 + 2 * 86'400'000;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'000, Qt::UTC);
    EXPECT_EQ(linkStatusText(link, now), "1 joined · " + linkExpiryText(link.expiresAt, now));
}

} // namespace
