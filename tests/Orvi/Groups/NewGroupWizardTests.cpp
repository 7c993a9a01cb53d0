#include "Orvi/Groups/DrawPictureView.h"
#include "Orvi/Groups/GroupScreen.h"
#include "Orvi/Groups/GroupWork.h"
#include "Orvi/Groups/GroupsLayout.h"
#include "Orvi/Groups/NewGroupScreen.h"
#include "tests/Orvi/Groups/GroupsTesting.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace orvi::testing {
namespace {

// One run of the wizard on the development backend: a name, a friend, a drawn picture, the group
// made with its link, then the group's own screen listing both members.
TEST_F(GroupMakerTest, TheWizardMakesAGroupThatItsScreenShows) {
    std::vector<std::string> opened;
    NewGroupScreen wizard(
        NewGroupModel::make(maker), [] {},
        [&](EntityID<ConversationKind> id) { opened.push_back(id.rawValue); });
    wizard.resize(390, 844);
    wizard.show();
    settle();
    const auto arrives = [&](auto done) { return QTest::qWaitFor(done, 10000); };

    QTest::keyClicks(shown<QLineEdit>(wizard, "new-group.name"), "  Night owls ");
    settle();
    press(wizard, "new-group.continue");
    const QString bobRow = "new-group.contact." + QString::fromStdString(bob.userId);
    ASSERT_TRUE(arrives([&] { return shown(wizard, bobRow) != nullptr; }));
    press(wizard, bobRow);
    press(wizard, "new-group.continue");

    wizard.findChild<groups::MenuButton*>("new-group.picture")
        ->menu()
        ->findChild<QAction*>("new_group_draw_it")
        ->trigger();
    settle();
    auto* pad = shown<DrawPictureView>(wizard, "screen.draw-picture");
    ASSERT_TRUE(pad);
    for (const QPointF at : {QPointF(30, 30), QPointF(120, 90), QPointF(200, 40)}) {
        pad->extendCurrentStroke(at);
    }
    pad->endCurrentStroke();
    press(wizard, "picture.use");
    ASSERT_TRUE(arrives([&] { return shown(wizard, "group-picture.chosen") != nullptr; }));

    press(wizard, "new-group.create");
    ASSERT_TRUE(arrives([&] { return shown(wizard, "new-group.done") != nullptr; }));
    EXPECT_FALSE(shown(wizard, "new-group.add-failed"));
    EXPECT_FALSE(shown(wizard, "new-group.picture-failed"));
    press(wizard, "new-group.invite-link");
    ASSERT_TRUE(arrives([&] { return shown(wizard, "new-group.copy") != nullptr; }));
    press(wizard, "new-group.done");
    ASSERT_EQ(opened.size(), 1u);

    auto group = std::make_unique<GroupScreen>(
        GroupModel::make(EntityID<ConversationKind>(opened[0]),
                         std::make_shared<GroupWork>(*contacts->groups(), contacts, std::nullopt)),
        [] {}, [] {});
    group->resize(390, 844);
    group->show();
    ASSERT_TRUE(arrives(
        [&] { return shown(*group, "group.member." + QString::fromStdString(bob.userId)) != nullptr; }));
    EXPECT_TRUE(shown(*group, "group.member." + QString::fromStdString(alice.userId)));
    EXPECT_EQ(group->model()->detail()->name, "Night owls");
    EXPECT_EQ(group->model()->links().size(), 1u);
    // The screen goes, and with it its model, once what the model still asks the backend has ended.
    const QPointer<GroupModel> model = group->model();
    group.reset();
    EXPECT_TRUE(model.isNull());
}

} // namespace
} // namespace orvi::testing
