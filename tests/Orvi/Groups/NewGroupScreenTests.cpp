#include "Orvi/DesignSystem/ContactAvatar.h"
#include "Orvi/DesignSystem/LinkExpiryText.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/Groups/DrawPictureView.h"
#include "Orvi/Groups/GroupsLayout.h"
#include "Orvi/Groups/NewGroupScreen.h"
#include "Orvi/Groups/NewGroupSteps.h"
#include "OrviPlatform/Resources/Localization.h"
#include "tests/Orvi/Groups/FakeGroupMaker.h"
#include "tests/Orvi/Groups/FakeGroupWork.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace orvi::testing {
namespace {

class NewGroupScreenTest : public ::testing::Test {
  protected:
    NewGroupScreen& open(std::optional<QByteArray> fixture = std::nullopt) {
        screen = std::make_unique<NewGroupScreen>(
            std::move(made), [this] { ++leaves; },
            [this](EntityID<ConversationKind> id) { finished.push_back(id.rawValue); }, std::move(fixture));
        screen->resize(390, 844);
        screen->show();
        settle();
        return *screen;
    }
    QLineEdit* input(const QString& identifier) { return shown<QLineEdit>(*screen, identifier); }
    void type(const QString& identifier, const QString& text) {
        auto* field = input(identifier);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        settle();
    }
    bool enabled(const QString& identifier) {
        return shown<QAbstractButton>(*screen, identifier)->isEnabled();
    }
    void pick(const QString& key) {
        auto* menu = shown<groups::MenuButton>(*screen, "new-group.picture");
        ASSERT_TRUE(menu);
        menu->menu()->findChild<QAction*>(key)->trigger();
        settle();
    }
    // The wizard on its picture page, with `contacts` known.
    void toPicture(std::vector<Relationship> contacts = {}) {
        work->fresh = std::move(contacts);
        open();
        type("new-group.name", "Crew");
        press(*screen, "new-group.continue");
        press(*screen, "new-group.continue");
        ASSERT_EQ(model->stage(), NewGroupModel::Stage::picture);
    }

    std::shared_ptr<FakeGroupMaker> work = std::make_shared<FakeGroupMaker>();
    std::unique_ptr<NewGroupModel> made = NewGroupModel::make(work);
    // The model the screen owns, while it does.
    QPointer<NewGroupModel> model = made.get();
    std::unique_ptr<NewGroupScreen> screen;
    int leaves = 0;
    std::vector<std::string> finished;
};

TEST_F(NewGroupScreenTest, TheNamePageChecksTheNameAndTakesTheKeyboard) {
    auto& shownScreen = open();
    EXPECT_TRUE(input("new-group.name")->hasFocus());
    const struct {
        QString typed;
        bool enabled;
        bool tooLong;
    } cases[] = {
        {"   ", false, false}, {QString(81, 'x'), false, true}, {" " + QString(80, 'x') + " ", true, false}};
    for (const auto& c : cases) {
        type("new-group.name", c.typed);
        EXPECT_EQ(enabled("new-group.continue"), c.enabled) << c.typed.toStdString();
        EXPECT_EQ(screen->nameError().has_value(), c.tooLong);
    }
    EXPECT_EQ(
        *[&] {
            type("new-group.name", QString(81, 'x'));
            return screen->nameError();
        }(),
        localizedFormat("new_group_name_too_long", {"80"}));

    // Next with a name that cannot be used stays; a drag over the page takes the keyboard away.
    QTest::keyClick(input("new-group.name"), Qt::Key_Return);
    settle();
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::name);
    auto* scroll = shown<QScrollArea>(shownScreen, "new-group.name-scroll");
    QTest::mousePress(scroll->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(scroll->viewport(), QPoint(50, 65));
    QTest::mouseRelease(scroll->viewport(), Qt::LeftButton, {}, QPoint(50, 65));
    EXPECT_FALSE(input("new-group.name")->hasFocus());

    type("new-group.name", "Crew");
    QTest::keyClick(input("new-group.name"), Qt::Key_Return);
    settle();
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::members);
    // Back to a name already typed leaves the keyboard closed.
    press(shownScreen, "new-group.back");
    EXPECT_EQ(input("new-group.name")->text(), "Crew");
    EXPECT_FALSE(input("new-group.name")->hasFocus());
    press(shownScreen, "new-group.back");
    EXPECT_EQ(leaves, 1);
}

TEST_F(NewGroupScreenTest, TheMembersPageSaysWhyItIsEmptyAndTogglesRows) {
    work->fresh = std::unexpected(NoteFailure(DomainError::offline()));
    auto& shownScreen = open();
    type("new-group.name", "Crew");
    const auto held = work->hold("refreshContacts");
    press(shownScreen, "new-group.continue");
    EXPECT_EQ(textOf(shownScreen, "new-group.no-contacts"), localized("new_group_loading_contacts"));
    held->open();
    settle();
    // A list that cannot load says so instead of loading for good.
    EXPECT_EQ(textOf(shownScreen, "new-group.no-contacts"), localized("new_group_error_offline"));

    work->fresh = std::vector<Relationship>{};
    QCoro::waitFor(model->loadContacts());
    settle();
    EXPECT_EQ(textOf(shownScreen, "new-group.no-contacts"), localized("new_group_no_contacts"));
    work->fresh = std::vector{friendNamed("a", ""), friendNamed("z", "Zoe", RelationshipType::partner)};
    QCoro::waitFor(model->loadContacts());
    type("new-group.search", "nobody");
    EXPECT_EQ(textOf(shownScreen, "new-group.no-contacts"), localized("new_group_no_match"));
    type("new-group.search", "");

    auto* someone = shown<QAbstractButton>(shownScreen, "new-group.contact.a");
    ASSERT_TRUE(someone);
    EXPECT_EQ(accessibility::value(someone), localized("common_not_selected"));
    EXPECT_FALSE(shown(*someone, "new-group.partner-heart"));
    EXPECT_TRUE(shown(*shown(shownScreen, "new-group.contact.z"), "new-group.partner-heart"));
    press(shownScreen, "new-group.contact.a");
    EXPECT_EQ(model->selected(), std::set<std::string>{"a"});
    EXPECT_EQ(accessibility::value(shown(shownScreen, "new-group.contact.a")), localized("common_selected"));
    EXPECT_EQ(textOf(*shown(shownScreen, "new-group.contact.a"), "new-group.contact-name"),
              localized("common_someone"));
    press(shownScreen, "new-group.contact.a");
    EXPECT_TRUE(model->selected().empty());
    press(shownScreen, "new-group.continue");
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::picture);
}

TEST_F(NewGroupScreenTest, ThePicturePageFollowsImportsAndCreation) {
    toPicture();
    auto& shownScreen = *screen;
    EXPECT_TRUE(shown(shownScreen, "group-picture.default"));
    EXPECT_TRUE(enabled("new-group.create"));

    const auto storing = work->hold("storePicture");
    auto importing = model->importPicture("jpeg");
    settle();
    EXPECT_FALSE(enabled("new-group.create"));
    EXPECT_TRUE(enabled("new-group.picture"));
    storing->open();
    QCoro::waitFor(std::move(importing));
    settle();

    work->createFails = DomainError::offline();
    press(shownScreen, "new-group.create");
    EXPECT_EQ(textOf(shownScreen, "new-group.error"),
              localizedFormat("new_group_create_failed", {localized("new_group_error_offline")}));
    work->createFails = DomainError::service(500);
    press(shownScreen, "new-group.create");
    EXPECT_EQ(textOf(shownScreen, "new-group.error"),
              localizedFormat("new_group_create_failed", {localized("new_group_error_try_again")}));

    work->createFails.reset();
    const auto creating = work->hold("createGroup");
    press(shownScreen, "new-group.create");
    EXPECT_FALSE(enabled("new-group.picture"));
    auto* create = shown<OrviButton>(shownScreen, "new-group.create");
    EXPECT_EQ(create->text(), localized("new_group_creating"));
    EXPECT_TRUE(create->loading());
    press(shownScreen, "new-group.back"); // nothing while the group is being made
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::picture);
    creating->open();
    settle();
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::done);
}

TEST_F(NewGroupScreenTest, ThePadTakesThePagesPlaceAndHandsOverItsPicture) {
    toPicture();
    pick("new_group_draw_it");
    auto* pad = screen->findChild<DrawPictureView*>();
    ASSERT_TRUE(pad && pad->isVisible());
    press(*screen, "picture.cancel");
    EXPECT_TRUE(shown(*screen, "new-group.create"));
    EXPECT_EQ(work->count("storePicture"), 0);

    pick("new_group_draw_it");
    pad = shown<DrawPictureView>(*screen, "screen.draw-picture");
    ASSERT_TRUE(pad);
    pad->extendCurrentStroke({20, 20});
    pad->endCurrentStroke();
    press(*screen, "picture.use");
    settle();
    EXPECT_EQ(work->count("storePicture"), 1);
    EXPECT_EQ(model->picture()->photoID, "photo-1");
    EXPECT_TRUE(shown(*screen, "new-group.create"));
}

TEST_F(NewGroupScreenTest, AFixturePhotoIsImportedTwiceAndDeletedWhenTheWizardGoes) {
    work->fresh = std::vector<Relationship>{};
    open(QByteArray("fixture"));
    type("new-group.name", "Crew");
    press(*screen, "new-group.continue");
    press(*screen, "new-group.continue");
    pick("new_group_choose_photo");
    pick("new_group_choose_photo");
    EXPECT_EQ(work->count("storePicture"), 2);
    EXPECT_EQ(work->files, std::set<std::string>{"photo-2"});
    screen.reset();
    EXPECT_TRUE(work->files.empty());
    EXPECT_TRUE(model.isNull());
}

TEST_F(NewGroupScreenTest, TheDonePageShowsTheGroupItsNoticesAndItsLink) {
    toPicture({friendNamed("a", "Ana"), friendNamed("b", "Ben"), friendNamed("c", ""),
               friendNamed("d", "Dee"), friendNamed("e", "Eve")});
    for (const char* id : {"a", "b", "c", "d", "e"}) {
        model->toggle(id);
    }
    work->addFails = {"c", "a"};
    work->uploadFails = DomainError::offline();
    QCoro::waitFor(model->importPicture("jpeg"));
    press(*screen, "new-group.create");
    auto& shownScreen = *screen;
    EXPECT_EQ(textOf(shownScreen, "new-group.member-count"), localizedFormat("new_group_members", {"4"}));
    EXPECT_EQ(textOf(shownScreen, "new-group.add-failed"),
              localizedFormat("new_group_add_failed",
                              {localized("contacts_someone_lower") + ", " + isolatedName("Ana")}));
    EXPECT_TRUE(shown(shownScreen, "new-group.picture-failed"));
    // The first three of those added, never one who was not.
    QStringList avatars;
    for (auto* avatar : shownScreen.findChildren<ContactAvatar*>("new-group.avatar")) {
        if (avatar->isVisibleTo(&shownScreen)) {
            avatars << avatar->name();
        }
    }
    EXPECT_EQ(avatars, (QStringList{"Ben", "Dee", "Eve"}));

    work->linkFails = DomainError::offline();
    press(shownScreen, "new-group.invite-link");
    EXPECT_TRUE(shown(shownScreen, "new-group.link-failed"));
    work->linkFails.reset();
    const auto held = work->hold("createLink");
    press(shownScreen, "new-group.link-retry");
    EXPECT_FALSE(shown(shownScreen, "new-group.link-retry"));
    EXPECT_FALSE(shown(shownScreen, "new-group.invite-link"));
    held->open();
    settle();
    EXPECT_EQ(textOf(shownScreen, "new-group.expiry"),
              linkExpiryText(4'102'444'800'000, QDateTime::currentDateTimeUtc()));
    EXPECT_EQ(textOf(shownScreen, "new-group.copy"), localized("invite_copy_code"));
    press(shownScreen, "new-group.copy");
    press(shownScreen, "new-group.copy");
    EXPECT_EQ(textOf(shownScreen, "new-group.copy"), localized("common_copied"));
    EXPECT_TRUE(shown(shownScreen, "new-group.share"));

    press(shownScreen, "new-group.done");
    EXPECT_EQ(finished, std::vector<std::string>{newGroupId});
    press(shownScreen, "new-group.back");
    EXPECT_EQ(leaves, 1);
}

// The greeting, the card and both notices fill a phone-sized page: the link, once made, brings its copy
// and share buttons into view rather than leaving them below the fold, under the done button.
TEST_F(NewGroupScreenTest, TheLinkJustMadeShowsItsCopyAndShareButtonsWhole) {
    toPicture({friendNamed("a", "Ana"), friendNamed("b", "Ben")});
    model->toggle("a");
    model->toggle("b");
    work->addFails = {"a"};
    work->uploadFails = DomainError::offline();
    QCoro::waitFor(model->importPicture("jpeg"));
    press(*screen, "new-group.create");
    press(*screen, "new-group.invite-link");
    settle();
    for (const char* identifier : {"new-group.copy", "new-group.share"}) {
        auto* button = shown(*screen, identifier);
        ASSERT_TRUE(button) << identifier;
        EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << identifier << " is seen whole";
    }
}

TEST(NewGroupStepIndicator, StepsReadDoneCurrentOrNotYet) {
    using State = NewGroupStepIndicator::State;
    const struct {
        int current;
        std::vector<State> states;
        int numbers;
    } cases[] = {
        {0, {State::current, State::notYet, State::notYet}, 3},
        {1, {State::done, State::current, State::notYet}, 2},
        {2, {State::done, State::done, State::current}, 1},
    };
    for (const auto& c : cases) {
        NewGroupStepIndicator indicator(c.current);
        QStringList values;
        for (auto* item : indicator.findChildren<QWidget*>("new-group.step-item")) {
            values << accessibility::value(item);
        }
        QStringList expected;
        for (int step = 0; step < 3; ++step) {
            EXPECT_EQ(NewGroupStepIndicator::state(step, c.current), c.states[step]);
            expected << localized(c.states[step] == State::done      ? "new_group_step_done"
                                  : c.states[step] == State::current ? "new_group_step_current"
                                                                     : "new_group_step_not_yet");
        }
        EXPECT_EQ(values, expected);
        // Names always, numbers only for steps not done.
        EXPECT_EQ(indicator.findChildren<QWidget*>("new-group.step").size(), 3 + c.numbers);
    }
}

} // namespace
} // namespace orvi::testing
