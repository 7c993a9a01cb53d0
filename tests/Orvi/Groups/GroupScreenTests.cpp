#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/Groups/GroupScreen.h"
#include "Orvi/Groups/GroupsLayout.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Overlays.h"
#include "tests/Orvi/Groups/FakeGroupWork.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace orvi::testing {
namespace {

class GroupScreenTest : public ::testing::Test {
  protected:
    GroupScreenTest() {
        work->memberList =
            std::vector{member(meId, "Me", GroupRole::owner), member(anaId, "Ana", GroupRole::admin),
                        member(benId, "Ben", GroupRole::member)};
    }
    // The screen's going ends its model's work, the membership watch included.
    ~GroupScreenTest() override {
        screen.reset();
        EXPECT_TRUE(std::ranges::all_of(models, &QPointer<GroupModel>::isNull))
            << "a model outlived its screen";
    }

    // The screen shown over the fake, settled after its first refreshes.
    GroupScreen& open() {
        std::unique_ptr<GroupModel> model = GroupModel::make(EntityID<ConversationKind>(groupId), work);
        models.push_back(model.get());
        screen = std::make_unique<GroupScreen>(
            std::move(model), [this] { ++backs; }, [this] { ++lefts; });
        screen->resize(390, 844);
        screen->show();
        settle();
        return *screen;
    }
    // The item of a menu button, named by its title key; none when the menu lacks it.
    QAction* item(const QString& button, const QString& key) {
        auto* menu = shown<groups::MenuButton>(*screen, button);
        EXPECT_TRUE(menu) << button.toStdString();
        if (!menu) {
            return nullptr;
        }
        Q_EMIT menu->menu()->aboutToShow();
        return menu->menu()->findChild<QAction*>(key);
    }
    // The alert on screen; a dismissed one may linger until it is deleted.
    Alert* alert() {
        for (auto* each : screen->findChildren<Alert*>()) {
            if (each->isVisible()) {
                return each;
            }
        }
        return nullptr;
    }
    // The text field whose input has `identifier`.
    OrviTextField* field(const QString& identifier) {
        QWidget* widget = shown<QLineEdit>(*screen, identifier);
        while (widget && !qobject_cast<OrviTextField*>(widget)) {
            widget = widget->parentWidget();
        }
        EXPECT_TRUE(widget) << identifier.toStdString();
        return qobject_cast<OrviTextField*>(widget);
    }
    void typeInto(const QString& identifier, const QString& text) {
        auto* input = field(identifier)->input();
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Backspace);
        QTest::keyClicks(input, text);
        settle();
    }

    std::shared_ptr<FakeGroupWork> work = std::make_shared<FakeGroupWork>();
    std::unique_ptr<GroupScreen> screen;
    std::vector<QPointer<GroupModel>> models;
    int backs = 0;
    int lefts = 0;
};

TEST_F(GroupScreenTest, TheOwnerSeesEveryPanelAndTheirOwnRowFirst) {
    work->requested = std::set{benId.rawValue};
    auto& shownScreen = open();
    EXPECT_TRUE(shown(shownScreen, "group.add-members"));
    EXPECT_TRUE(shown(shownScreen, "group.link-card"));
    auto* mine = shown(shownScreen, "group.member." + QString::fromStdString(meId));
    ASSERT_TRUE(mine);
    EXPECT_EQ(textOf(*mine, "group.member-name"), localized("common_you"));
    EXPECT_FALSE(shown(*mine, "group.member-options." + QString::fromStdString(meId)));
    EXPECT_EQ(textOf(*mine, "group.role"), localized("group_role_owner"));
    auto* ben = shown(shownScreen, "group.member." + QString::fromStdString(benId));
    EXPECT_EQ(textOf(*ben, "group.request-sent"), localized("group_friend_request_sent"));
    EXPECT_FALSE(shown(*ben, "group.role"));
    EXPECT_TRUE(item("group.member-options." + QString::fromStdString(benId), "group_make_admin"));
    EXPECT_FALSE(item("group.member-options." + QString::fromStdString(benId), "group_add_friend"));
    EXPECT_TRUE(item("group.member-options." + QString::fromStdString(anaId), "group_make_member"));
    EXPECT_TRUE(item("group.options", "group_rename"));

    item("group.member-options." + QString::fromStdString(anaId), "group_make_member")->trigger();
    settle();
    EXPECT_EQ(work->count("setRole:MEMBER:" + anaId.rawValue), 1);
}

TEST_F(GroupScreenTest, APlainMemberOnlyLeaves) {
    work->detail = crew(GroupRole::member);
    auto& shownScreen = open();
    EXPECT_FALSE(shown(shownScreen, "group.add-members"));
    EXPECT_FALSE(shown(shownScreen, "group.link-card"));
    EXPECT_FALSE(item("group.options", "group_rename"));
    EXPECT_TRUE(item("group.options", "group_leave"));
}

TEST_F(GroupScreenTest, ConfirmationsNameTheirRolesAndRunOnConfirm) {
    open();
    const struct {
        QString button;
        QString key;
        const char* role;
        std::string call;
    } cases[] = {
        {"group.member-options." + QString::fromStdString(benId), "group_remove_member", "destructive",
         "removeMember:" + benId.rawValue},
        {"group.member-options." + QString::fromStdString(benId), "group_transfer_ownership", "standard",
         "transferOwnership:" + benId.rawValue},
    };
    for (const auto& c : cases) {
        item(c.button, c.key)->trigger();
        settle();
        ASSERT_TRUE(alert());
        auto* confirm = alert()->findChild<QPushButton*>("group.confirm");
        EXPECT_EQ(confirm->property("role").toString(), c.role);
        confirm->click();
        settle();
        EXPECT_EQ(work->count(c.call), 1);
        EXPECT_FALSE(screen->confirming());
    }
}

TEST_F(GroupScreenTest, LeavingAsOwnerShowsWhyAndALeaveCallsBackOnce) {
    open();
    work->fails["leave"] = refusal(409);
    item("group.options", "group_leave")->trigger();
    settle();
    EXPECT_EQ(alert()->findChild<QLabel*>("alert.title")->text(),
              localizedFormat("group_leave_title", {isolatedName("Crew")}));
    alert()->findChild<QPushButton*>("group.confirm")->click();
    settle();
    EXPECT_EQ(textOf(*screen, "group.error"), localized("group_error_transfer_first"));
    EXPECT_EQ(lefts, 0);
    work->fails.clear();
    item("group.options", "group_leave")->trigger();
    settle();
    alert()->findChild<QPushButton*>("group.confirm")->click();
    settle();
    EXPECT_EQ(lefts, 1);
}

TEST_F(GroupScreenTest, BeforeTheGroupLoadsTheMenuStillLeavesAndAGoneGroupHidesIt) {
    const auto held = work->hold("group");
    const auto again = work->hold("group");
    auto& shownScreen = open();
    EXPECT_EQ(textOf(shownScreen, "group.status"), localized("group_loading"));
    item("group.options", "group_leave")->trigger();
    settle();
    EXPECT_EQ(alert()->findChild<QLabel*>("alert.title")->text(), localizedFormat("group_leave_title", {""}));
    alert()->findChild<QPushButton*>("group.confirm-cancel")->click();
    held->open();
    again->open();
    settle();
    work->detail = std::unexpected(refusal(404));
    QCoro::waitFor(screen->model()->refresh());
    settle();
    EXPECT_EQ(textOf(shownScreen, "group.status"), localized("group_error_left"));
    EXPECT_FALSE(shown(shownScreen, "group.options"));
}

TEST_F(GroupScreenTest, RenameChecksTheNameAndWaitsForOtherChanges) {
    open();
    item("group.options", "group_rename")->trigger();
    settle();
    EXPECT_TRUE(screen->renaming());
    EXPECT_EQ(screen->newName(), "Crew");
    auto save = [&] { return shown<QAbstractButton>(*screen, "group.rename-save"); };
    EXPECT_FALSE(save()->isEnabled()); // unchanged
    const struct {
        QString typed;
        bool enabled;
        bool tooLong;
    } cases[] = {
        {QString(80, 'a'), true, false}, {QString(81, 'a'), false, true}, {"   ", false, false},
        {"  Crew  ", false, false},      {"crew", true, false},
    };
    for (const auto& c : cases) {
        typeInto("group.rename-field", c.typed);
        EXPECT_EQ(save()->isEnabled(), c.enabled) << c.typed.toStdString();
        EXPECT_EQ(field("group.rename-field")->message().has_value(), c.tooLong);
    }
    typeInto("group.rename-field", "  Owls ");
    const auto held = work->hold("revokeLink:x");
    TaskScope revoking;
    revoking.start(screen->model()->revokeLink("x"));
    settle();
    EXPECT_FALSE(save()->isEnabled());
    held->open();
    settle();
    ASSERT_TRUE(save()->isEnabled());
    QTest::mouseClick(save(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(screen->renaming());
    EXPECT_EQ(work->count("rename:Owls"), 1);
}

TEST_F(GroupScreenTest, TheAddPanelSearchesAndAddsEachPersonOnce) {
    work->contacts = std::vector{friendNamed("j", "Joanne"), friendNamed("k", "ANNA"),
                                 friendNamed("z", "Zed"), friendNamed(benId, "Ben")};
    auto& shownScreen = open();
    press(shownScreen, "group.add-members");
    EXPECT_TRUE(screen->adding());
    const auto rows = [&] {
        QStringList ids;
        for (auto* button : shownScreen.findChildren<OrviPillButton*>()) {
            if (button->isVisibleTo(&shownScreen) && button->objectName().startsWith("group.add.")) {
                ids << button->objectName().mid(10);
            }
        }
        return ids;
    };
    EXPECT_EQ(rows(), (QStringList{"k", "j", "z"}));
    typeInto("group.search", "   ");
    EXPECT_EQ(rows().size(), 3);
    typeInto("group.search", "ann");
    EXPECT_EQ(rows(), (QStringList{"k", "j"}));
    typeInto("group.search", "%1 nobody");
    EXPECT_EQ(textOf(shownScreen, "group.add-empty"), localizedFormat("group_no_match", {"%1 nobody"}));
    typeInto("group.search", "");

    work->fails["addMember:z"] = refusal(409, "GROUP_FULL");
    press(shownScreen, "group.add.z");
    EXPECT_EQ(textOf(shownScreen, "group.add-error.z"), localized("group_add_full"));
    EXPECT_TRUE(shown<QAbstractButton>(shownScreen, "group.add.z")->isEnabled());

    const auto held = work->hold("addMember:j");
    press(shownScreen, "group.add.j");
    EXPECT_FALSE(shown<QAbstractButton>(shownScreen, "group.add.j")->isEnabled());
    held->open();
    settle();
    EXPECT_EQ(work->count("addMember:j"), 1);
    auto* added = shown<QAbstractButton>(shownScreen, "group.add.j");
    EXPECT_EQ(added->text(), localized("group_added"));
    EXPECT_FALSE(added->isEnabled());

    press(shownScreen, "group.add-back");
    EXPECT_FALSE(screen->adding());
    EXPECT_TRUE(shown(shownScreen, "group.add-members"));
}

TEST_F(GroupScreenTest, AScreenThatGoesWhileAnAddWaitsLetsItEndFirst) {
    work->contacts = std::vector{friendNamed("j", "Joanne")};
    auto& shownScreen = open();
    press(shownScreen, "group.add-members");
    const auto held = work->hold("addMember:j");
    press(shownScreen, "group.add.j");
    // The answer comes while the screen waits in its going.
    QTimer::singleShot(20, [held] { held->open(); });
    screen.reset();
    EXPECT_EQ(work->count("addMember:j"), 1);
    EXPECT_TRUE(models.front().isNull());
}

TEST_F(GroupScreenTest, EveryoneHereWhenNobodyIsLeftToAdd) {
    work->contacts = std::vector{friendNamed(benId, "Ben")};
    auto& shownScreen = open();
    press(shownScreen, "group.add-members");
    EXPECT_EQ(textOf(shownScreen, "group.add-empty"), localized("group_everyone_here"));
}

TEST_F(GroupScreenTest, TheLinkCardMakesCopiesAndRevokesLinks) {
    EXPECT_EQ(GroupScreen::joinedText(0), localized("group_link_nobody"));
    EXPECT_EQ(GroupScreen::joinedText(1), localizedFormat("group_link_joined", {"1"}));
    EXPECT_EQ(GroupScreen::joinedText(2), localizedFormat("group_link_joined", {"2"}));
    work->linkList = std::vector{GroupLinkSummary{"l1", 1, 0, true}};
    work->removalList = std::vector{GroupRemoval{EntityID<UserKind>(caraId), "Cara", 0, false},
                                    GroupRemoval{"d", "Dee", 0, true}};
    auto& shownScreen = open();
    EXPECT_EQ(textOf(*shown(shownScreen, "group.link.l1"), "group.link-joined"),
              localizedFormat("group_link_row", {localized("group_link_nobody")}));
    EXPECT_TRUE(shown(*shown(shownScreen, "group.removed.d"), "group.can-rejoin"));
    EXPECT_FALSE(shown(shownScreen, "group.allow-rejoin.d"));

    press(shownScreen, "group.create-link");
    press(shownScreen, "group.copy-link");
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{QUrl("https://orvi.test/g/tok")});
    EXPECT_EQ(textOf(shownScreen, "group.copy-link"), localized("common_copied"));
    press(shownScreen, "group.link-done");
    EXPECT_TRUE(shown(shownScreen, "group.create-link"));
    press(shownScreen, "group.create-link");
    EXPECT_EQ(textOf(shownScreen, "group.copy-link"), localized("group_link_copy"));

    // While a change runs, the link and rejoin controls wait; copy, share and done do not.
    const auto held = work->hold("revokeLink:l1");
    press(shownScreen, "group.revoke-link.l1");
    for (const QString& id :
         {QString("group.revoke-link.l1"), "group.allow-rejoin." + QString::fromStdString(caraId)}) {
        EXPECT_FALSE(shown<QAbstractButton>(shownScreen, id)->isEnabled()) << id.toStdString();
    }
    for (const char* id : {"group.copy-link", "group.share-link", "group.link-done"}) {
        EXPECT_TRUE(shown<QAbstractButton>(shownScreen, id)->isEnabled()) << id;
    }
    EXPECT_FALSE(shown<QAbstractButton>(shownScreen, "group.member-options." + QString::fromStdString(anaId))
                     ->isEnabled());
    held->open();
    settle();
    press(shownScreen, "group.link-done");
    EXPECT_TRUE(shown<QAbstractButton>(shownScreen, "group.create-link")->isEnabled());
    press(shownScreen, "group.allow-rejoin." + QString::fromStdString(caraId));
    EXPECT_EQ(work->count("allowRejoin:" + caraId.rawValue), 1);
}

TEST_F(GroupScreenTest, EveryShowingRefreshesAndBackLeaves) {
    auto& shownScreen = open();
    const long refreshes = work->count("group");
    EXPECT_EQ(work->count("cachedGroup"), 1);
    shownScreen.hide();
    shownScreen.show();
    settle();
    EXPECT_EQ(work->count("group"), refreshes + 1);
    EXPECT_EQ(work->count("cachedGroup"), 1);
    press(shownScreen, "group.back");
    EXPECT_EQ(backs, 1);
}

} // namespace
} // namespace orvi::testing
