#include "Orvi/Admin/AdminModel.h"
#include "tests/Orvi/Admin/FakeAdminSource.h"

#include <QCoroTask>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;
using namespace std::chrono_literals;

namespace {

using Request = std::pair<std::string, std::string>;

class AdminModelTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeAdminSource> source = std::make_shared<FakeAdminSource>();
    ManualClock clock;
    std::shared_ptr<AdminModel> model = AdminModel::make(source, clock.sleep());

    AdminPerson ada = adminPerson("01", "Ada", AdminRole::owner);
    AdminPerson grace = adminPerson("02", "Grace", AdminRole::admin);
    AdminPerson linus = adminPerson("03", "Linus");

    void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }
    void loadedAs(AdminRole role) {
        source->summaryAnswer = AdminSummary{role, 3, std::nullopt};
        source->pages[{"", ""}] = AdminPage{{ada, grace, linus}, std::nullopt};
        QCoro::waitFor(model->load());
    }
};

TEST_F(AdminModelTest, ALoadShowsTheSummaryAndFirstPageAndAFailureKeepsWhatWasShown) {
    EXPECT_TRUE(model->loading()) << "born loading";
    source->pages[{"", ""}] = AdminPage{{ada, grace}, "c1"};
    const auto gate = source->gated("summary");
    auto loading = model->load();
    EXPECT_EQ(source->count("summary"), 1);
    EXPECT_EQ(source->requests, (std::vector<Request>{{"", ""}})) << "both asked at once";
    gate->open();
    QCoro::waitFor(std::move(loading));
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->summary()->users, 3);
    EXPECT_EQ(model->people(), (std::vector<AdminPerson>{ada, grace}));
    EXPECT_EQ(model->nextCursor(), "c1");
    EXPECT_TRUE(model->isOwner());

    // The summary arrives but the page fails: nothing of this load is shown.
    source->summaryAnswer = AdminSummary{AdminRole::admin, 9, std::nullopt};
    source->pages[{"", ""}] = std::unexpected(APIError::offline());
    QCoro::waitFor(model->load());
    EXPECT_TRUE(model->failed());
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->summary()->users, 3);
    EXPECT_EQ(model->people().size(), 2u);
    EXPECT_EQ(model->nextCursor(), "c1");

    source->pages[{"", ""}] = AdminPage{{linus}, std::nullopt};
    source->summaryAnswer = std::unexpected(APIError::service(500, std::nullopt));
    QCoro::waitFor(model->load());
    EXPECT_TRUE(model->failed());
    EXPECT_EQ(model->people().size(), 2u);
    source->summaryAnswer = AdminSummary{AdminRole::admin, 9, std::nullopt};
    QCoro::waitFor(model->load());
    EXPECT_FALSE(model->failed()) << "a load clears the failure";
    EXPECT_FALSE(model->isOwner());
    EXPECT_EQ(model->people(), std::vector<AdminPerson>{linus});
}

TEST_F(AdminModelTest, SearchesWaitForAPauseInTypingAndOnlyTheLastOneCounts) {
    loadedAs(AdminRole::owner);
    source->requests.clear();
    source->pages[{"gra", ""}] = AdminPage{{grace}, std::nullopt};
    model->searchPeople("g", 300ms);
    clock.advance(100ms);
    model->searchPeople("gr", 300ms);
    clock.advance(100ms);
    model->searchPeople("gra", 300ms);
    EXPECT_EQ(model->query(), "gra") << "shown at once";
    clock.advance(299ms);
    settle();
    EXPECT_TRUE(source->requests.empty());
    clock.advance(1ms);
    settle();
    EXPECT_EQ(source->requests, (std::vector<Request>{{"gra", ""}}));
    EXPECT_EQ(model->people(), std::vector<AdminPerson>{grace});
    EXPECT_FALSE(model->failed());
    EXPECT_FALSE(model->loading()) << "a search is not a load";

    // An empty text is searched like any other, and one as typed.
    source->requests.clear();
    model->searchPeople("", 300ms);
    clock.advance(300ms);
    settle();
    model->searchPeople("a+b@x&y", 300ms);
    clock.advance(300ms);
    settle();
    EXPECT_EQ(source->requests, (std::vector<Request>{{"", ""}, {"a+b@x&y", ""}}));
}

TEST_F(AdminModelTest, ASearchCancelledByANewerOneChangesNothingAndAFailedOneIsShown) {
    loadedAs(AdminRole::owner);
    // The first search's request is on its way when the second one starts.
    const auto first = source->gated("people gr ");
    source->pages[{"gr", ""}] = AdminPage{{grace}, std::nullopt};
    source->pages[{"li", ""}] = AdminPage{{linus}, std::nullopt};
    model->searchPeople("gr", 300ms);
    clock.advance(300ms);
    settle();
    ASSERT_EQ(source->count("people gr "), 1);
    int changes = 0;
    QObject::connect(model.get(), &ObservableObject::changed, [&] { ++changes; });
    model->searchPeople("li", 300ms);
    first->open();
    settle();
    EXPECT_FALSE(model->failed()) << "no failure flashes while typing";
    EXPECT_EQ(model->people().size(), 3u) << "the cancelled page is dropped";
    EXPECT_EQ(changes, 1) << "only the query changed";
    clock.advance(300ms);
    settle();
    EXPECT_EQ(model->people(), std::vector<AdminPerson>{linus});

    source->pages[{"x", ""}] = std::unexpected(APIError::offline());
    model->searchPeople("x", 300ms);
    clock.advance(300ms);
    settle();
    EXPECT_TRUE(model->failed());
    EXPECT_EQ(model->people(), std::vector<AdminPerson>{linus});
    model->searchPeople("li", 300ms);
    clock.advance(300ms);
    settle();
    EXPECT_FALSE(model->failed()) << "a search that succeeds clears it";
}

TEST_F(AdminModelTest, MorePagesBelongToTheListsOwnSearchOneAtATime) {
    source->pages[{"a", ""}] = AdminPage{{ada}, "c1"};
    source->pages[{"a", "c1"}] = AdminPage{{grace}, "c2"};
    model->searchPeople("a", 300ms);
    clock.advance(300ms);
    settle();
    ASSERT_EQ(model->nextCursor(), "c1");

    const auto gate = source->gated("people a c1");
    auto more = model->loadMore();
    EXPECT_TRUE(model->loadingMore());
    QCoro::waitFor(model->loadMore());
    EXPECT_EQ(source->count("people a c1"), 1) << "a second ask while one runs sends nothing";
    gate->open();
    QCoro::waitFor(std::move(more));
    EXPECT_FALSE(model->loadingMore());
    EXPECT_EQ(model->people(), (std::vector<AdminPerson>{ada, grace}));
    EXPECT_EQ(model->nextCursor(), "c2");

    // Typed but not yet searched: the next page is still the list's own query's.
    source->pages[{"a", "c2"}] = AdminPage{{linus}, std::nullopt};
    model->searchPeople("z", 300ms);
    QCoro::waitFor(model->loadMore());
    EXPECT_EQ(source->requests.back(), (Request{"a", "c2"}));
    EXPECT_EQ(model->people().size(), 3u);
    EXPECT_FALSE(model->nextCursor());
    const auto count = source->requests.size();
    QCoro::waitFor(model->loadMore());
    EXPECT_EQ(source->requests.size(), count) << "no cursor, no request";
}

TEST_F(AdminModelTest, APageThatArrivesAfterTheListWasReplacedIsDropped) {
    source->pages[{"", ""}] = AdminPage{{ada}, "c1"};
    source->pages[{"", "c1"}] = AdminPage{{grace}, "c2"};
    source->pages[{"li", ""}] = AdminPage{{linus}, std::nullopt};
    QCoro::waitFor(model->load());
    const auto gate = source->gated("people  c1");
    auto more = model->loadMore();
    model->searchPeople("li", 300ms);
    clock.advance(300ms);
    settle();
    ASSERT_EQ(model->people(), std::vector<AdminPerson>{linus});
    gate->open();
    QCoro::waitFor(std::move(more));
    EXPECT_EQ(model->people(), std::vector<AdminPerson>{linus});
    EXPECT_FALSE(model->nextCursor());

    source->pages[{"li", ""}] = AdminPage{{linus}, "c9"};
    model->searchPeople("li", 300ms);
    clock.advance(300ms);
    settle();
    source->pages[{"li", "c9"}] = std::unexpected(APIError::offline());
    QCoro::waitFor(model->loadMore());
    EXPECT_TRUE(model->failed());
    EXPECT_EQ(model->nextCursor(), "c9");
    EXPECT_EQ(model->people(), std::vector<AdminPerson>{linus});
}

TEST_F(AdminModelTest, OnlyTheOwnerAsksAndNeverAboutTheOwner) {
    const struct {
        const char* name;
        AdminRole mine;
        AdminPerson tapped;
        std::optional<AdminQuestion> asked;
    } cases[] = {
        {"an admin taps anyone", AdminRole::admin, adminPerson("03", "Linus"), std::nullopt},
        {"the owner taps the owner", AdminRole::owner, adminPerson("01", "Ada", AdminRole::owner),
         std::nullopt},
        {"the owner taps a person", AdminRole::owner, adminPerson("03", "Linus"),
         AdminQuestion{EntityID<UserKind>("00000000-0000-4000-8000-000000000003"), true}},
        {"the owner taps an admin", AdminRole::owner, adminPerson("02", "Grace", AdminRole::admin),
         AdminQuestion{EntityID<UserKind>("00000000-0000-4000-8000-000000000002"), false}},
    };
    for (const auto& c : cases) {
        model = AdminModel::make(source, clock.sleep());
        loadedAs(c.mine);
        model->askRole(c.tapped);
        EXPECT_EQ(model->question(), c.asked) << c.name;
    }
    model = AdminModel::make(source, clock.sleep());
    model->askRole(linus);
    EXPECT_FALSE(model->question()) << "before any summary nobody is the owner";
}

TEST_F(AdminModelTest, AConfirmedChangeReloadsFromTheFirstPageAndAFailedOneKeepsTheQuestion) {
    loadedAs(AdminRole::owner);
    model->askRole(linus);
    const auto gate = source->gated("setRole");
    auto confirming = model->confirm();
    EXPECT_TRUE(model->working());
    QCoro::waitFor(model->confirm());
    EXPECT_EQ(source->roleChanges.size(), 1u) << "one change at a time";
    source->pages[{"", ""}] =
        AdminPage{{ada, grace, adminPerson("03", "Linus", AdminRole::admin)}, std::nullopt};
    const auto before = source->count("summary");
    gate->open();
    QCoro::waitFor(std::move(confirming));
    EXPECT_EQ(source->roleChanges, (std::vector<std::pair<std::string, bool>>{{linus.id.rawValue, true}}));
    EXPECT_FALSE(model->question());
    EXPECT_FALSE(model->working());
    EXPECT_EQ(source->count("summary"), before + 1);
    EXPECT_EQ(model->people().back().role, AdminRole::admin);

    model->askRole(grace);
    source->setRoleAnswer = std::unexpected(APIError::service(403, "FORBIDDEN"));
    QCoro::waitFor(model->confirm());
    EXPECT_TRUE(model->failed());
    EXPECT_FALSE(model->working());
    EXPECT_EQ(model->question(), (AdminQuestion{grace.id, false}));
    model->setQuestion(std::nullopt);
    QCoro::waitFor(model->confirm());
    EXPECT_EQ(source->roleChanges.size(), 2u) << "nothing asked, nothing sent";
}

TEST_F(AdminModelTest, AModelThatGoesEndsItsPendingSearchUnasked) {
    std::weak_ptr<AdminModel> kept = model;
    model->searchPeople("a", 300ms);
    model.reset();
    EXPECT_TRUE(kept.expired());
    clock.advance(300ms);
    settle();
    EXPECT_TRUE(source->requests.empty());
}

} // namespace
