#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Home/HomeScreen.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "tests/Orvi/Home/HomeTesting.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>

namespace orvi::testing {
namespace {

// The home screen in a phone-sized window over the real model, with a real coordinator's routes.
class HomeScreenTest : public HomeTest {
  protected:
    HomeScreenTest() {
        coordinator.startSessionWatch();
        QCoreApplication::sendPostedEvents();
    }
    void build() {
        screen = std::make_unique<HomeScreen>(
            model, HomeScreen::Navigation{[this](const Route& route) { coordinator.open(route); }, {}, {}},
            [this] { return clock; });
        screen->resize(390, 844);
        screen->show();
    }
    template <class Widget = QWidget> Widget* find(const QString& identifier) const {
        return screen->findChild<Widget*>(identifier);
    }
    bool shows(const QString& identifier) const {
        auto* widget = find(identifier);
        return widget && widget->isVisible();
    }
    void save(const QString& name) {
        QDir().mkpath(ORVI_TEST_OUTPUT_DIR);
        QTest::qWait(50);
        EXPECT_TRUE(screen->grab().save(QDir(ORVI_TEST_OUTPUT_DIR).filePath("home-" + name + ".png")));
    }
    void swipe(QWidget* tile, int dy) {
        const QPoint start = tile->rect().center();
        QTest::mousePress(tile, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 4; ++step) {
            QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, dy * step / 4)),
                             tile->mapToGlobal(QPointF(start + QPoint(0, dy * step / 4))), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tile, &move);
        }
        QTest::mouseRelease(tile, Qt::LeftButton, {}, start + QPoint(0, dy));
    }

    std::shared_ptr<FixtureSessionSource> source =
        std::make_shared<FixtureSessionSource>(SessionState::Enrolled{EntityID<AccountKind>("alice")});
    AppCoordinator coordinator{source};
    std::shared_ptr<HomeModel> model = newModel();
    std::unique_ptr<HomeScreen> screen;
};

TEST_F(HomeScreenTest, PlaceholdersShowUntilTheFirstListThenTheEmptyStateOrThePages) {
    ASSERT_EQ(server.sendAs(alice, "DELETE", "api/v1/conversations/" + conversationId + "/me").status, 204);
    const auto held = hold("GET", "/api/v1/conversations");
    build();
    ASSERT_TRUE(eventually([&] { return hits(held) == 1; }));
    EXPECT_TRUE(shows("home.loading"));
    EXPECT_FALSE(shows("home.empty"));
    save("loading");
    release(held);
    ASSERT_TRUE(eventually([&] { return model->loaded(); }));
    EXPECT_TRUE(shows("home.empty"));
    EXPECT_FALSE(shows("home.loading"));
    save("empty");

    const auto group =
        server.sendAs(bob, "POST", "api/v1/conversations", R"({"name":"Crew"})").as<api::GroupDTO>(201);
    ASSERT_EQ(server
                  .sendAs(bob, "POST", "api/v1/conversations/" + group.conversationId + "/members",
                          userReference(alice))
                  .status,
              204);
    screen->appBecameActive();
    ASSERT_TRUE(
        eventually([&] { return shows("home.tile." + QString::fromStdString(group.conversationId)); }));
    EXPECT_TRUE(shows("home.pager"));
    EXPECT_FALSE(shows("home.empty"));
}

TEST_F(HomeScreenTest, ATapOpensTheConversationAndSwipesStartOrContinueANote) {
    const auto [note, revision] = postedNote();
    build();
    const auto id = QString::fromStdString(conversationId);
    ASSERT_TRUE(eventually([&] { return shows("home.tile." + id) && !model->picturing(); }));
    auto* tile = find<HomeTileView>("home.tile." + id);
    const auto title = displayTitle(model->tiles().front().conversation);
    EXPECT_TRUE(tile->accessibleName().startsWith(QString::fromStdString(title)));
    save("full");

    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_EQ(coordinator.path().size(), 1u);
    EXPECT_EQ(coordinator.path().back(),
              Route(Route::Conversation{EntityID<ConversationKind>(conversationId), title}));

    swipe(tile, -40);
    QCoreApplication::processEvents();
    EXPECT_EQ(coordinator.path().size(), 1u) << "too short a swipe springs back";
    EXPECT_EQ(tile->offset(), 0);
    swipe(tile, -300);
    ASSERT_TRUE(eventually([&] { return coordinator.path().size() == 2; }));
    EXPECT_EQ(coordinator.path().back(),
              Route(Route::Draft{EntityID<ConversationKind>(conversationId), std::nullopt}));
    swipe(tile, 300);
    ASSERT_TRUE(eventually([&] { return coordinator.path().size() == 3; }));
    EXPECT_EQ(coordinator.path().back(), Route(Route::Note{EntityID<NoteKind>(note.noteId)}));
}

TEST_F(HomeScreenTest, TheAddMenuOpensOverTheBlurAndItsEntriesNavigate) {
    build();
    ASSERT_TRUE(eventually([&] { return model->loaded(); }));
    auto* add = find<QAbstractButton>("home.add");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->accessibleName(), localized("home_add_people"));
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(screen->menuOpen());
    EXPECT_EQ(add->accessibleName(), localized("common_close"));
    ASSERT_TRUE(shows("home.menu.contacts"));
    QTest::qWait(250);
    save("menu");
    QTest::mouseClick(find("home.menu.createGroup"), Qt::LeftButton);
    EXPECT_FALSE(screen->menuOpen());
    ASSERT_FALSE(coordinator.path().empty());
    EXPECT_EQ(coordinator.path().back(), Route(Route::NewGroup{}));
}

TEST_F(HomeScreenTest, ARemovalIsConfirmedAndAFailureShowsTheErrorLineUntilTapped) {
    build();
    const auto id = QString::fromStdString(conversationId);
    ASSERT_TRUE(eventually([&] { return shows("home.tile." + id); }));
    auto* tile = find<HomeTileView>("home.tile." + id);
    ASSERT_TRUE(accessibility::perform(tile, localized("home_remove_action")));
    auto* cancel = find<QAbstractButton>("home.remove.cancel");
    ASSERT_TRUE(cancel);
    save("removal");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(model->removing(), std::nullopt);

    server.addFault(R"({"method":"DELETE","path":"/api/v1/conversations/*/me","action":"TRUNCATE","keptBytes":1})");
    ASSERT_TRUE(accessibility::perform(tile, localized("home_remove_action")));
    QTest::mouseClick(find<QAbstractButton>("home.remove.confirm"), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return shows("home.error"); }));
    EXPECT_EQ(model->removeError(), std::string(HomeModel::offlineError));
    save("error");
    QTest::mouseClick(find("home.error"), Qt::LeftButton);
    EXPECT_FALSE(shows("home.error"));
}

} // namespace
} // namespace orvi::testing
