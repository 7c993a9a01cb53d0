// The group screen, the new-group wizard, the picture pad and its PNG, and the step indicator in a
// 390 × 844 window over fake services, saved into the build folder (screenshots/) for a person to
// look at.
#include "Orvi/Groups/DrawPictureView.h"
#include "Orvi/Groups/GroupScreen.h"
#include "Orvi/Groups/GroupsLayout.h"
#include "Orvi/Groups/NewGroupScreen.h"
#include "Orvi/Groups/NewGroupSteps.h"
#include "Orvi/Groups/PicturePainting.h"
#include "OrviCore/Colour/ColourPalette.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/Groups/FakeGroupMaker.h"
#include "tests/Orvi/Groups/FakeGroupWork.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <tuple>

namespace orvi::testing {
namespace {

QString outFolder() {
    const QString out = QStringLiteral(ORVI_SCREENSHOTS_DIR);
    QDir().mkpath(out);
    return out;
}

void shoot(QWidget& shown, const QString& name, QSize size = {390, 844}) {
    shown.resize(size);
    shown.show();
    QTest::qWait(150);
    const QImage shot = shown.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(outFolder() + "/groups-" + name + ".png"));
}

GroupMember member(std::string id, std::string name, GroupRole role) {
    return {EntityID<UserKind>(std::move(id)), std::move(name), role, 0};
}

std::shared_ptr<FakeGroupWork> crewWork(GroupRole mine) {
    auto work = std::make_shared<FakeGroupWork>();
    work->detail = crew(mine, "Sunday sketchers");
    work->memberList = std::vector{member(meId, "Me", mine), member(anaId, "Ana Lima", GroupRole::owner),
                                   member(benId, "Ben Ito", GroupRole::admin),
                                   member(caraId, "Cara Diaz", GroupRole::member)};
    work->contacts =
        std::vector{friendNamed(anaId, "Ana Lima"), friendNamed("f1", "Joanne"), friendNamed("f2", "Marek")};
    work->requested = std::set{caraId.rawValue};
    return work;
}

struct GroupShot {
    std::shared_ptr<FakeGroupWork> work;
    std::unique_ptr<GroupScreen> screen;
    explicit GroupShot(std::shared_ptr<FakeGroupWork> fake) : work(std::move(fake)) {
        screen = std::make_unique<GroupScreen>(
            GroupModel::make(EntityID<ConversationKind>(groupId), work), [] {}, [] {});
        screen->resize(390, 844);
        screen->show();
        settle();
    }
    // The screen goes, and what its model still runs ends, before the fake it waits on goes.
    ~GroupShot() {
        const QPointer<GroupModel> model = screen->model();
        screen.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return model.isNull(); }));
    }
    void trigger(const QString& button, const QString& key) {
        auto* menu = shown<groups::MenuButton>(*screen, button);
        ASSERT_TRUE(menu);
        Q_EMIT menu->menu()->aboutToShow();
        menu->menu()->findChild<QAction*>(key)->trigger();
        settle();
    }
};

TEST(GroupsScreenShots, TheGroupScreen) {
    {
        auto work = crewWork(GroupRole::owner);
        const auto held = work->hold("group");
        const auto again = work->hold("group");
        GroupShot loading(work);
        shoot(*loading.screen, "group-loading");
        held->open();
        again->open();
        settle();
    }
    {
        auto work = crewWork(GroupRole::owner);
        work->linkList = std::vector{GroupLinkSummary{"l1", 1, 0, true}, GroupLinkSummary{"l2", 1, 3, true}};
        work->removalList =
            std::vector{GroupRemoval{"r1", "Dee Park", 0, false}, GroupRemoval{"r2", "Eli Moss", 0, true}};
        GroupShot owner(work);
        shoot(*owner.screen, "group-owner");
        owner.screen->findChild<QScrollArea*>()->verticalScrollBar()->setValue(10000);
        shoot(*owner.screen, "group-links-and-removals");
        press(*owner.screen, "group.create-link");
        shoot(*owner.screen, "group-link-card");
        press(*owner.screen, "group.add-members");
        shoot(*owner.screen, "group-add-panel");
        press(*owner.screen, "group.add-back");
        owner.trigger("group.options", "group_rename");
        QTest::keyClicks(shown<QLineEdit>(*owner.screen, "group.rename-field"), QString(81, 'x'));
        settle();
        shoot(*owner.screen, "group-rename-too-long");
    }
    for (const auto& [button, key, name] :
         {std::tuple{QString("group.member-options.") + QString::fromStdString(caraId),
                     QString("group_remove_member"), QString("confirm-remove")},
          std::tuple{QString("group.member-options.") + QString::fromStdString(caraId),
                     QString("group_transfer_ownership"), QString("confirm-transfer")},
          std::tuple{QString("group.options"), QString("group_leave"), QString("confirm-leave")}}) {
        GroupShot owner(crewWork(GroupRole::owner));
        owner.trigger(button, key);
        shoot(*owner.screen, "group-" + name);
    }
    {
        GroupShot plain(crewWork(GroupRole::member));
        shoot(*plain.screen, "group-member");
    }
    {
        auto work = crewWork(GroupRole::member);
        work->fails["leave"] = refusal(409);
        GroupShot failing(work);
        failing.trigger("group.options", "group_leave");
        failing.screen->findChild<QPushButton*>("group.confirm")->click();
        settle();
        shoot(*failing.screen, "group-error");
    }
    {
        auto work = crewWork(GroupRole::member);
        work->detail = std::unexpected(refusal(404));
        GroupShot gone(work);
        shoot(*gone.screen, "group-gone");
    }
}

struct WizardShot {
    std::shared_ptr<FakeGroupMaker> work = std::make_shared<FakeGroupMaker>();
    std::unique_ptr<NewGroupModel> made = NewGroupModel::make(work);
    NewGroupModel* model = made.get();
    std::unique_ptr<NewGroupScreen> screen;
    WizardShot() {
        work->fresh =
            std::vector{friendNamed("z", "Zoe Park", RelationshipType::partner), friendNamed("a", "Ana Lima"),
                        friendNamed("b", "Ben Ito"), friendNamed("c", "Cara Diaz"), friendNamed("d", "")};
        screen = std::make_unique<NewGroupScreen>(
            std::move(made), [] {}, [](auto) {}, QByteArray("photo"));
        screen->resize(390, 844);
        screen->show();
        settle();
    }
    void toMembers() {
        model->setName("Sunday sketchers");
        QCoro::waitFor(model->advance());
        settle();
    }
    void toPicture() {
        toMembers();
        model->toggle("z");
        model->toggle("a");
        QCoro::waitFor(model->advance());
        settle();
    }
    void toDone() {
        toPicture();
        QCoro::waitFor(model->create());
        settle();
    }
};

TEST(GroupsScreenShots, EveryWizardPage) {
    {
        WizardShot wizard;
        shoot(*wizard.screen, "wizard-name");
        wizard.model->setName(std::string(81, 'x'));
        settle();
        shoot(*wizard.screen, "wizard-name-too-long");
    }
    {
        WizardShot wizard;
        const auto held = wizard.work->hold("refreshContacts");
        wizard.model->setName("Crew");
        auto advancing = wizard.model->advance();
        settle();
        shoot(*wizard.screen, "wizard-members-loading");
        held->open();
        QCoro::waitFor(std::move(advancing));
        settle();
        wizard.model->toggle("z");
        wizard.model->toggle("b");
        settle();
        shoot(*wizard.screen, "wizard-members");
        wizard.model->setQuery("nobody");
        settle();
        shoot(*wizard.screen, "wizard-members-no-match");
    }
    {
        WizardShot wizard;
        wizard.work->fresh = std::vector<Relationship>{};
        wizard.toMembers();
        shoot(*wizard.screen, "wizard-members-none");
    }
    {
        WizardShot wizard;
        wizard.toPicture();
        shoot(*wizard.screen, "wizard-picture");
        const auto storing = wizard.work->hold("storePicture");
        auto importing = wizard.model->importPicture("photo");
        settle();
        shoot(*wizard.screen, "wizard-picture-importing");
        storing->open();
        QCoro::waitFor(std::move(importing));
        wizard.work->createFails = DomainError::offline();
        QCoro::waitFor(wizard.model->create());
        settle();
        shoot(*wizard.screen, "wizard-picture-failed");
    }
    {
        WizardShot wizard;
        wizard.work->addFails = {"a"};
        wizard.work->uploadFails = DomainError::offline();
        wizard.toPicture();
        QCoro::waitFor(wizard.model->importPicture("photo"));
        QCoro::waitFor(wizard.model->create());
        settle();
        shoot(*wizard.screen, "wizard-done-offer");
        const auto making = wizard.work->hold("createLink");
        auto link = wizard.model->createLink();
        settle();
        shoot(*wizard.screen, "wizard-done-pending");
        wizard.work->linkFails = DomainError::offline();
        making->open();
        QCoro::waitFor(std::move(link));
        settle();
        shoot(*wizard.screen, "wizard-done-failed");
        wizard.work->linkFails.reset();
        QCoro::waitFor(wizard.model->createLink());
        settle();
        shoot(*wizard.screen, "wizard-done-link");
    }
}

TEST(GroupsScreenShots, ThePadItsPictureAndTheStepIndicator) {
    DrawPictureView pad([](QByteArray) {}, [] {}, BuiltInPalettes::all().front().colours());
    pad.resize(390, 844);
    pad.show();
    settle();
    const double side = pad.pad()->width();
    const auto drag = [&](std::initializer_list<QPointF> points) {
        for (const QPointF& each : points) {
            pad.extendCurrentStroke(each * side);
        }
        pad.endCurrentStroke();
    };
    drag({{0.2, 0.3}, {0.4, 0.2}, {0.6, 0.35}, {0.8, 0.25}});
    pad.chooseInk(0xFF1E88E5);
    pad.chooseWidth(DrawPictureView::widths[2]);
    drag({{0.1, 0.7}, {0.5, 0.9}, {0.95, 0.6}});
    pad.chooseInk(0xFFF06292);
    pad.chooseWidth(DrawPictureView::widths[0]);
    drag({{0.5, 0.5}});
    drag({{0.0, 0.05}, {1.0, 0.05}});
    shoot(pad, "pad");
    QFile png(outFolder() + "/groups-pad-picture.png");
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write(PicturePainting::renderPicturePNG(pad.strokes(), PicturePainting::pictureSide));
    png.close();

    for (int step = 0; step < 3; ++step) {
        NewGroupStepIndicator indicator(step);
        shoot(indicator, "indicator-" + QString::number(step), {358, 80});
    }
    UIEnvironment::shared().setContentSizeCategory(ContentSizeCategory::accessibilityExtraExtraExtraLarge);
    NewGroupStepIndicator largest(1);
    shoot(largest, "indicator-largest-text", {358, 80});
    UIEnvironment::shared().setContentSizeCategory(ContentSizeCategory::large);
}

} // namespace
} // namespace orvi::testing
