#include "Orvi/Contacts/ContactsScreen.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/InvitesAssembly.h"
#include "Orvi/Contacts/ContactsColumn.h"
#include "Orvi/Contacts/SwipeActionsRow.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/PartnerCelebrationView.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "tests/Orvi/Contacts/ContactsPeople.h"
#include "tests/Orvi/Conversations/ScriptedContacts.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QScrollArea>

namespace orvi::testing {
namespace {

using namespace contactsPeople;

const std::string chat = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f";

QString id(const std::string& prefix, const std::string& suffix) {
    return QString::fromStdString(prefix + suffix);
}

struct ContactsScreenTest : ::testing::Test {
    std::shared_ptr<ScriptedContacts> contacts = std::make_shared<ScriptedContacts>();
    // The shown screen's model, which the screen owns.
    ContactsModel* model = nullptr;
    std::vector<Route> opened;
    int adds = 0;
    int backs = 0;
    std::unique_ptr<ContactsScreen> screen;

    ContactsScreen& show() {
        screen = std::make_unique<ContactsScreen>(
            std::make_unique<ContactsModel>(contacts),
            ContactsScreen::Actions{[this](const Route& route) { opened.push_back(route); },
                                    [this] { ++adds; }, [this] { ++backs; }});
        model = &screen->model();
        screen->resize(390, 844);
        screen->show();
        loaded();
        return *screen;
    }
    // Waits for the load the showing started, or the one an action ended with.
    void loaded() {
        QTest::qWait(30);
        settle();
    }
    // The list's rows, by the keys the screen gives them, top to bottom.
    QStringList rows() const {
        QStringList keys;
        for (const auto& row : screen->findChild<ContactsColumn*>()->rows()) {
            keys << row->objectName();
        }
        return keys;
    }
    QWidget* visible(const QString& identifier) { return shown(*screen, identifier); }
    // Drags the person's card `by` points sideways in small steps and lets go.
    void swipe(const std::string& peer, int by) {
        QWidget* card = visible(id("contacts.person.", peer));
        ASSERT_NE(card, nullptr);
        const QPoint start = card->rect().center();
        QTest::mousePress(card, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(card, start + QPoint(by * step / 10, 0));
        }
        QTest::mouseRelease(card, Qt::LeftButton, {}, start + QPoint(by, 0));
    }
};

TEST_F(ContactsScreenTest, TheListShowsPlaceholdersUntilPeopleAreKnownThenThemOrTheEmptyState) {
    contacts->server = noteFailed(DomainError::offline());
    contacts->partners = PendingLists{{}, {pending(bea, "Bea", PendingRequest::Direction::outgoing)}};
    contacts->friends = PendingLists{{}, {pending(ada, "", PendingRequest::Direction::outgoing)}};
    show();
    EXPECT_EQ(rows(),
              (QStringList{"error", "title.sent", id("sent.request.q-", ada), id("sent.proposal.q-", bea),
                           "placeholder.0", "placeholder.1", "placeholder.2", "placeholder.3"}));
    EXPECT_EQ(textOf(*screen, "contacts.error"), localized("invitation_error_offline"));
    EXPECT_EQ(screen->findChildren<QWidget*>("contacts.cancel-waiting").size(), 2);

    contacts->server = std::vector<Relationship>{};
    contacts->friends = contacts->partners = PendingLists{};
    QCoro::waitFor(model->load());
    settle();
    EXPECT_EQ(rows(), QStringList{"empty"});
    EXPECT_NE(visible("contacts.empty"), nullptr);
}

TEST_F(ContactsScreenTest, PeopleComePartnerFirstThenByNameRegardlessOfCaseAndKeepTheirRowsAcrossLoads) {
    contacts->server = std::vector<Relationship>{person(ada, "bea"), person(bea, "Ada"),
                                                 person(zoe, "Zoe", RelationshipType::partner)};
    show();
    EXPECT_EQ(rows(), (QStringList{id("person.r-", zoe), id("person.r-", bea), id("person.r-", ada)}));
    const QPointer<QWidget> row = screen->findChild<ContactsColumn*>()->rows().back();

    // A rename moves the same row up; nothing else is made anew.
    contacts->server = std::vector<Relationship>{person(ada, "Abe"), person(bea, "Ada"),
                                                 person(zoe, "Zoe", RelationshipType::partner)};
    QCoro::waitFor(model->load());
    settle();
    EXPECT_EQ(rows(), (QStringList{id("person.r-", zoe), id("person.r-", ada), id("person.r-", bea)}));
    EXPECT_EQ(screen->findChild<ContactsColumn*>()->rows()[1], row.data());
}

TEST_F(ContactsScreenTest, StatusLinesProposalButtonsAndSwipesFollowThePerson) {
    contacts->server = std::vector<Relationship>{person(zoe, "Zoe", RelationshipType::partner),
                                                 person(ada, "Ada"), person(bea, "Bea")};
    contacts->partners = PendingLists{{pending(ada, "Ada")}, {}};
    show();
    const auto label = [&](const std::string& peer) {
        return visible(id("contacts.person.", peer))->accessibleName();
    };
    EXPECT_EQ(label(zoe), "Zoe, " + localized("invite_choice_partner"));
    EXPECT_EQ(label(ada), "Ada, " + localized("contacts_wants_partner"));
    EXPECT_EQ(label(bea), "Bea");
    EXPECT_NE(visible(id("contacts.be-partners.", ada)), nullptr);
    // Nobody may be proposed to once the user has a partner; everybody may be removed.
    for (const std::string& peer : {zoe, ada, bea}) {
        EXPECT_EQ(screen->findChild<QWidget*>(id("contacts.propose.", peer)), nullptr);
        EXPECT_NE(screen->findChild<QWidget*>(id("contacts.delete.", peer)), nullptr);
    }

    contacts->hold = true;
    press(*screen, id("contacts.be-partners.", ada));
    EXPECT_EQ(label(ada), "Ada, " + localized("common_working"));
    EXPECT_FALSE(visible(id("contacts.be-partners.", ada))->isEnabledTo(screen.get()));
    EXPECT_TRUE(visible(id("contacts.person.", bea))->isEnabledTo(screen.get()));
    contacts->hold = false;
    loaded();
}

TEST_F(ContactsScreenTest, ABusyActionDisablesTheRequestCardsButNotTheWaitingRowsOrThePeople) {
    contacts->server = std::vector<Relationship>{person(bea, "Bea")};
    contacts->friends =
        PendingLists{{pending(ada, "Ada")}, {pending(zoe, "Zoe", PendingRequest::Direction::outgoing)}};
    show();
    contacts->hold = true;
    press(*screen, id("contacts.accept.q-", ada));
    auto* accept = shown<OrviButton>(*screen, id("contacts.accept.q-", ada));
    ASSERT_NE(accept, nullptr);
    EXPECT_TRUE(accept->loading());
    EXPECT_FALSE(visible(id("contacts.decline.q-", ada))->isEnabledTo(screen.get()));
    EXPECT_TRUE(visible("contacts.cancel-waiting")->isEnabledTo(screen.get()));
    EXPECT_TRUE(visible(id("contacts.person.", bea))->isEnabledTo(screen.get()));
    contacts->hold = false;
    loaded();
    EXPECT_EQ(contacts->calls.back(), "acceptFriend q-" + ada);

    // The new friend's card leads to a drawing with them and goes.
    ASSERT_NE(visible("contacts.now-friends"), nullptr);
    EXPECT_EQ(rows().front(), "now-friends");
    press(*screen, "contacts.draw");
    EXPECT_EQ(opened, std::vector<Route>{Route::PeerDraft{EntityID<UserKind>(ada)}});
    EXPECT_EQ(visible("contacts.now-friends"), nullptr);
}

TEST_F(ContactsScreenTest, ASwipeOrTheAccessibilityActionAsksAboutOnePersonOnlyAndAFullSwipeRunsNothing) {
    contacts->server = std::vector<Relationship>{person(ada, "Ada"), person(bea, "Bea")};
    contacts->chats = {{ada, chat}};
    show();
    auto* row =
        qobject_cast<SwipeActionsRow*>(visible(id("contacts.person.", ada))->parentWidget()->parentWidget());
    ASSERT_NE(row, nullptr);
    // Far past the button and released: the delete button stands uncovered, nothing has run.
    swipe(ada, -300);
    EXPECT_EQ(row->offset(), -SwipeActionsRow::actionWidth);
    EXPECT_EQ(model->asking(), std::nullopt);
    EXPECT_TRUE(opened.empty()) << "a swipe is no tap";
    press(*screen, id("contacts.delete.", ada));
    EXPECT_NE(visible("contacts.confirm-delete"), nullptr);
    EXPECT_EQ(visible(id("contacts.person.", ada)), nullptr);
    EXPECT_NE(visible(id("contacts.person.", bea)), nullptr) << "the others keep their cards";
    press(*screen, "contacts.confirm-cancel");
    EXPECT_EQ(model->asking(), std::nullopt);

    QWidget* swiped = visible(id("contacts.person.", bea))->parentWidget()->parentWidget();
    EXPECT_TRUE(accessibility::perform(swiped, localized("common_delete")));
    settle();
    press(*screen, "contacts.confirm-delete");
    loaded();
    EXPECT_EQ(contacts->calls.back(), "remove r-" + bea);

    press(*screen, id("contacts.person.", ada));
    const Route conversation = Route::Conversation{EntityID<ConversationKind>(chat), {}};
    EXPECT_EQ(opened, std::vector<Route>{conversation});
}

TEST_F(ContactsScreenTest, ProposingGoesThroughItsQuestionAndANewPartnerIsCelebratedThenOpened) {
    contacts->server = std::vector<Relationship>{person(ada, "Ada")};
    contacts->partners = PendingLists{{pending(ada, "Ada")}, {}};
    contacts->partnered =
        std::optional<MadeConnection>{MadeConnection{EntityID<UserKind>(ada), "<b>Ada</b>"}};
    show();
    press(*screen, id("contacts.be-partners.", ada));
    loaded();
    auto* celebration = screen->findChild<PartnerCelebrationView*>();
    ASSERT_NE(celebration, nullptr);
    EXPECT_TRUE(celebration->isVisibleTo(screen.get()));
    EXPECT_EQ(visible("contacts.add"), nullptr) << "the celebration takes the whole screen";
    auto* proceed = celebration->findChild<OrviPrimaryButton*>();
    ASSERT_NE(proceed, nullptr);
    QTest::mouseClick(proceed, Qt::LeftButton);
    settle();
    EXPECT_EQ(model->justPartnered(), std::nullopt);
    EXPECT_EQ(opened, std::vector<Route>{Route::PeerDraft{EntityID<UserKind>(ada)}});
    EXPECT_NE(visible("contacts.add"), nullptr);

    contacts->partners = PendingLists{};
    QCoro::waitFor(model->load());
    settle();
    swipe(ada, SwipeActionsRow::actionWidth);
    press(*screen, id("contacts.propose.", ada));
    press(*screen, "contacts.confirm-propose");
    loaded();
    EXPECT_EQ(contacts->calls.back(), "propose " + ada);
}

TEST_F(ContactsScreenTest, TheHeaderLeadsBackAndToAddingAndAPullReloads) {
    show();
    press(*screen, "contacts.back");
    press(*screen, "contacts.add");
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(adds, 1);
    const int before = contacts->refreshes;
    QWidget* viewport = screen->findChild<QScrollArea*>()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseMove(viewport, QPoint(100, 20 + ContactsScreen::pullDistance / 2));
    EXPECT_EQ(contacts->refreshes, before);
    QTest::mouseMove(viewport, QPoint(100, 20 + ContactsScreen::pullDistance));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 20 + ContactsScreen::pullDistance));
    loaded();
    EXPECT_EQ(contacts->refreshes, before + 1);
    EXPECT_FALSE(screen->refreshing());
}

TEST(ContactsRoute, TheContactsPaneOpensTheScreenOverTheContainersContactsService) {
    AppContainer container(LaunchConfiguration::current(), ResourceBundle::main());
    ASSERT_NE(container.contacts(), nullptr);
    std::unique_ptr<QWidget> destination(
        inviteDestination(container, Route::Invite{InvitePane::contacts}, container.coordinator()));
    EXPECT_EQ(destination->objectName(), "route.contacts");
}

} // namespace
} // namespace orvi::testing
