#include "Orvi/Admin/AdminScreen.h"
#include "Orvi/Admin/AdminSummaryCards.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/PullToRefresh.h"
#include "tests/Orvi/Admin/FakeAdminSource.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QLineEdit>
#include <QScrollArea>

inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << list.join(", ").toStdString();
}

using namespace orvi;
using namespace orvi::testing;
using namespace std::chrono_literals;

namespace {

class AdminScreenTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeAdminSource> source = std::make_shared<FakeAdminSource>();
    ManualClock clock;
    std::unique_ptr<AdminModel> made = AdminModel::make(source, clock.sleep());
    AdminModel* model = made.get();
    std::unique_ptr<AdminScreen> screen;
    int backs = 0;

    AdminPerson ada = adminPerson("01", "Ada", AdminRole::owner);
    AdminPerson grace = adminPerson("02", "Grace", AdminRole::admin);
    AdminPerson linus = {EntityID<UserKind>("00000000-0000-4000-8000-000000000003"), "Linus %1", std::nullopt,
                         std::nullopt};

    void open() {
        screen = std::make_unique<AdminScreen>(std::move(made), [this] { ++backs; });
        screen->resize(390, 844);
        screen->show();
        settle();
    }
    QWidget* row(const AdminPerson& person) {
        return shown(*screen, "admin.person." + QString::fromStdString(person.id.rawValue));
    }
    // The identifiers of the list's rows on screen, top to bottom.
    QStringList rows() {
        std::vector<std::pair<int, QString>> found;
        for (auto* widget : screen->list()->widget()->findChildren<QWidget*>()) {
            const QString name = widget->objectName();
            const bool listed = name.startsWith("admin.person.") || name == "admin.question" ||
                                name == "admin.counters" || name == "admin.usage" || name == "admin.search" ||
                                name == "admin.failed" || name == "admin.nobody" || name == "admin.load-more";
            if (listed && widget->isVisibleTo(screen.get())) {
                found.emplace_back(widget->mapTo(screen.get(), QPoint()).y(), name);
            }
        }
        std::ranges::sort(found);
        QStringList names;
        for (const auto& [y, name] : found) {
            names << name;
        }
        return names;
    }
};

TEST_F(AdminScreenTest, BeforeTheFirstLoadOnlyTheSearchShowsThenTheCardsAndPeople) {
    const auto gate = source->gated("summary");
    source->pages[{"", ""}] = AdminPage{{ada, grace, linus}, "next"};
    open();
    EXPECT_EQ(rows(), QStringList{"admin.search"});
    gate->open();
    settle();
    EXPECT_EQ(rows(),
              (QStringList{"admin.counters", "admin.search",
                           "admin.person." + QString::fromStdString(ada.id.rawValue),
                           "admin.person." + QString::fromStdString(grace.id.rawValue),
                           "admin.person." + QString::fromStdString(linus.id.rawValue), "admin.load-more"}));
    EXPECT_EQ(row(ada)->accessibleName(), "Ada, Owner, Ada@orvi.test");
    EXPECT_EQ(row(grace)->accessibleName(), "Grace, Admin, Grace@orvi.test");
    EXPECT_EQ(row(linus)->accessibleName(), "Linus %1") << "no badge, no e-mail, the name as typed";
    press(*screen, "admin.back");
    EXPECT_EQ(backs, 1);
}

TEST_F(AdminScreenTest, TheUsageCardCountsWholeHoursAndMissingCountersAsNought) {
    const struct {
        std::map<std::string, int64_t> counters;
        QString activity;
    } cases[] = {
        {{}, "0 sessions · 0 hours · 0 drawings · 0 strokes"},
        {{{"app_seconds", 3599}}, "0 sessions · 0 hours · 0 drawings · 0 strokes"},
        {{{"app_seconds", 3600}}, "0 sessions · 1 hours · 0 drawings · 0 strokes"},
        {{{"sessions", 4}, {"app_seconds", 7199}, {"notes_posted", 5}, {"strokes", 1234567}},
         "4 sessions · 1 hours · 5 drawings · 1234567 strokes"},
    };
    for (const auto& c : cases) {
        const QStringList lines = adminUsageLines({.days = 7,
                                                   .sharingUsers = 2,
                                                   .sharingDevices = 9,
                                                   .android = 1,
                                                   .ios = 3,
                                                   .counters = c.counters});
        EXPECT_EQ(lines, (QStringList{"Usage over 7 days", "2 people share usage · 1 Android · 3 desktop",
                                      c.activity}));
    }
    source->summaryAnswer = AdminSummary{AdminRole::owner, 12345, api::UsageTotalsDTO{.days = 7}};
    open();
    EXPECT_EQ(rows().mid(0, 3), (QStringList{"admin.counters", "admin.usage", "admin.search"}));
    EXPECT_EQ(shown(*screen, "admin.counters")->accessibleName(), "12345, Accounts");
}

TEST_F(AdminScreenTest, TheStatusLineShowsTheFailureOverWhatWasLoadedOrNobody) {
    open();
    EXPECT_EQ(rows(), (QStringList{"admin.counters", "admin.search", "admin.nobody"}));
    source->pages[{"", ""}] = AdminPage{{ada}, std::nullopt};
    QCoro::waitFor(model->load());
    settle();
    source->pages[{"", ""}] = std::unexpected(APIError::offline());
    QCoro::waitFor(model->load());
    settle();
    EXPECT_EQ(rows(), (QStringList{"admin.counters", "admin.search", "admin.failed",
                                   "admin.person." + QString::fromStdString(ada.id.rawValue)}));
    source->pages[{"", ""}] = AdminPage{{}, std::nullopt};
    press(*screen, "admin.retry");
    EXPECT_EQ(rows(), (QStringList{"admin.counters", "admin.search", "admin.nobody"}));
}

TEST_F(AdminScreenTest, TypingSearchesAfterAPauseAndTheFieldShowsTheQuery) {
    source->pages[{"gr", ""}] = AdminPage{{grace}, std::nullopt};
    open();
    auto* input = screen->findChild<QLineEdit*>("admin.search");
    ASSERT_TRUE(input);
    QTest::keyClicks(input, "gr");
    EXPECT_EQ(model->query(), "gr");
    clock.advance(300ms);
    settle();
    EXPECT_EQ(source->requests.back(), (std::pair<std::string, std::string>{"gr", ""}));
    EXPECT_TRUE(row(grace));
    EXPECT_FALSE(row(ada));
}

TEST_F(AdminScreenTest, TheQuestionStandsInThePersonsPlaceAndWaitsWhileTheChangeRuns) {
    source->pages[{"", ""}] = AdminPage{{ada, grace, linus}, std::nullopt};
    open();
    press(*screen, "admin.person." + QString::fromStdString(ada.id.rawValue));
    EXPECT_FALSE(shown(*screen, "admin.question")) << "the owner's row asks nothing";

    press(*screen, "admin.person." + QString::fromStdString(linus.id.rawValue));
    ASSERT_TRUE(shown(*screen, "admin.question"));
    EXPECT_EQ(rows().indexOf("admin.question"), 4) << "where the row was";
    EXPECT_FALSE(row(linus));
    EXPECT_EQ(textOf(*screen, "admin.question.title"), "Make " + isolatedName("Linus %1") + " an admin?");
    EXPECT_EQ(buttonTexts(*shown(*screen, "admin.question")), (QStringList{"Cancel", "Make admin"}));
    press(*screen, "admin.cancel");
    EXPECT_FALSE(shown(*screen, "admin.question"));
    EXPECT_TRUE(row(linus));

    press(*screen, "admin.person." + QString::fromStdString(grace.id.rawValue));
    EXPECT_EQ(textOf(*screen, "admin.question.title"), "Remove " + isolatedName("Grace") + " as admin?");
    EXPECT_EQ(buttonTexts(*shown(*screen, "admin.question")), (QStringList{"Cancel", "Remove admin"}));

    const auto gate = source->gated("setRole");
    press(*screen, "admin.confirm");
    EXPECT_TRUE(model->working());
    press(*screen, "admin.confirm");
    press(*screen, "admin.cancel");
    EXPECT_EQ(source->roleChanges.size(), 1u);
    EXPECT_TRUE(model->question()) << "cancel waits too";
    source->pages[{"", ""}] = AdminPage{{ada, adminPerson("02", "Grace"), linus}, std::nullopt};
    gate->open();
    settle();
    EXPECT_FALSE(shown(*screen, "admin.question"));
    EXPECT_FALSE(row(grace)->findChild<QWidget*>("admin.badge")) << "the row comes back without its badge";
}

TEST_F(AdminScreenTest, AnAdminWhoIsNotTheOwnerSeesNoQuestionAndANextPageAddsRows) {
    source->summaryAnswer = AdminSummary{AdminRole::admin, 3, std::nullopt};
    source->pages[{"", ""}] = AdminPage{{ada, grace}, "c1"};
    source->pages[{"", "c1"}] = AdminPage{{linus}, std::nullopt};
    open();
    press(*screen, "admin.person." + QString::fromStdString(grace.id.rawValue));
    EXPECT_FALSE(shown(*screen, "admin.question"));
    QWidget* first = row(ada);
    const auto gate = source->gated("people  c1");
    press(*screen, "admin.load-more");
    EXPECT_FALSE(shown(*screen, "admin.load-more")->isEnabled());
    gate->open();
    settle();
    EXPECT_TRUE(row(linus));
    EXPECT_EQ(row(ada), first) << "the rows already shown stay";
    EXPECT_FALSE(shown(*screen, "admin.load-more"));
}

} // namespace

namespace {

TEST_F(AdminScreenTest, PullingTheListDownPastItsTopLoadsAgainAndTheIndicatorStaysUntilItEnds) {
    open();
    const auto loads = source->count("summary");
    QWidget* viewport = screen->list()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseMove(viewport, QPoint(100, 20 + PullToRefresh::defaultDistance / 2));
    EXPECT_EQ(source->count("summary"), loads) << "not far enough";
    const auto gate = source->gated("summary");
    QTest::mouseMove(viewport, QPoint(100, 20 + PullToRefresh::defaultDistance));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 20 + PullToRefresh::defaultDistance));
    EXPECT_EQ(source->count("summary"), loads + 1);
    EXPECT_TRUE(screen->refreshing());
    EXPECT_TRUE(shown(*screen, "admin.refreshing"));
    // A second pull while the first runs starts nothing.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseMove(viewport, QPoint(100, 20 + PullToRefresh::defaultDistance));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 20 + PullToRefresh::defaultDistance));
    EXPECT_EQ(source->count("summary"), loads + 1);
    gate->open();
    settle();
    EXPECT_FALSE(screen->refreshing());
    EXPECT_FALSE(shown(*screen, "admin.refreshing"));
}

} // namespace
