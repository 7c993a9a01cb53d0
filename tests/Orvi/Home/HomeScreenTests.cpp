#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Home/HomeScreen.h"
#include "OrviPlatform/Resources/CountedText.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/UI/Haptics.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "TestFolders.h"
#include "tests/Orvi/Home/HomeTesting.h"

#include <QAbstractButton>
#include <QAccessibleActionInterface>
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
        AnimationClock::install(&animations);
        Haptics::install(&haptics);
    }
    ~HomeScreenTest() override {
        screen.reset();
        AnimationClock::install(nullptr);
        Haptics::install(nullptr);
    }
    void build() {
        screen = std::make_unique<HomeScreen>(
            newModel(),
            HomeScreen::Navigation{[this](const Route& route) { coordinator.open(route); }, {}, {}},
            [this] { return clock; });
        model = &screen->model();
        screen->resize(390, 844);
        screen->show();
    }
    // The shown widget of that identifier, else any; pages let go linger until the event loop runs.
    template <class Widget = QWidget> Widget* find(const QString& identifier) const {
        const auto found = screen->findChildren<Widget*>(identifier);
        const auto shown = std::ranges::find_if(found, [](Widget* each) { return each->isVisible(); });
        return shown != found.end() ? *shown : found.value(0);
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

    // Bob's new group with Alice in it; its id.
    std::string crew() {
        const auto group =
            server.sendAs(bob, "POST", "api/v1/conversations", R"({"name":"Crew"})").as<api::GroupDTO>(201);
        EXPECT_EQ(server
                      .sendAs(bob, "POST", "api/v1/conversations/" + group.conversationId + "/members",
                              userReference(alice))
                      .status,
                  204);
        return group.conversationId;
    }
    // A mouse event as the window delivers it to `view`, the finger at `point` in the window.
    static void send(QWidget* view, QEvent::Type type, QPointF point, Qt::MouseButtons buttons) {
        const QPointF local = view->mapFrom(view->window(), point);
        QMouseEvent event(type, local, point, view->mapToGlobal(local), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    static QPointF centre(QWidget* view) {
        return QRectF(view->mapTo(view->window(), QPointF(0, 0)), QSizeF(view->size())).center();
    }
    void pressAndHold(QWidget* tile) {
        send(tile, QEvent::MouseButtonPress, centre(tile), Qt::LeftButton);
        animations.advance(HomeTileView::holdMillis);
    }
    void holdInPlace(QWidget* tile) {
        pressAndHold(tile);
        send(tile, QEvent::MouseButtonRelease, centre(tile), Qt::NoButton);
    }
    HomeTileView* shownTile() {
        const auto id = QString::fromStdString(conversationId);
        EXPECT_TRUE(eventually([&] { return shows("home.tile." + id) && !model->picturing(); }));
        return find<HomeTileView>("home.tile." + id);
    }
    TilePlacement placed() const {
        const auto& placements = model->settlement().placements;
        return *std::ranges::find(placements, conversationId, &TilePlacement::id);
    }

    ManualAnimationClock animations;
    RecordedHaptics haptics;
    std::shared_ptr<FixtureSessionSource> source =
        std::make_shared<FixtureSessionSource>(SessionState::Enrolled{EntityID<AccountKind>("alice")});
    AppCoordinator coordinator{source};
    // The shown screen's model, which the screen owns.
    HomeModel* model = nullptr;
    std::unique_ptr<HomeScreen> screen;
};

TEST_F(HomeScreenTest, AScreenThatComesBackShowsTheAgesOfNow) {
    postedNote();
    ASSERT_TRUE(await(conversations.refresh()));
    const auto listed = await(conversations.cachedConversations());
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_TRUE(listed.front().latestNote);
    clock = listed.front().latestNote->updatedAt;
    build();
    auto* tile = shownTile();
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->accessibleName().contains(localized("age_now")))
        << tile->accessibleName().toStdString();

    // Away while a drawing grows older, as under a conversation opened from home.
    screen->hide();
    clock += 7 * 60'000;
    screen->show();
    tile = shownTile();
    const QString age = localizedCount("age_minutes", 7);
    EXPECT_TRUE(tile->accessibleName().contains(age)) << tile->accessibleName().toStdString();
}

TEST_F(HomeScreenTest, PlaceholdersShowUntilTheFirstListThenTheEmptyStateOrThePages) {
    ASSERT_EQ(
        server.sendAs(alice, "DELETE", "api/v1/conversations/" + conversationId.rawValue + "/me").status,
        204);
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

    const auto group = crew();
    screen->appBecameActive();
    ASSERT_TRUE(eventually([&] { return shows("home.tile." + QString::fromStdString(group)); }));
    EXPECT_TRUE(shows("home.pager"));
    EXPECT_FALSE(shows("home.empty"));

    // Shown again, the screen asks the server again.
    const auto another = crew();
    screen->hide();
    screen->show();
    EXPECT_TRUE(eventually([&] { return shows("home.tile." + QString::fromStdString(another)); }));
}

TEST_F(HomeScreenTest, ATapOpensTheConversationAndSwipesStartOrContinueANote) {
    const auto [note, revision] = postedNote();
    build();
    const auto id = QString::fromStdString(conversationId);
    ASSERT_TRUE(eventually([&] { return shows("home.tile." + id) && !model->picturing(); }));
    auto* tile = find<HomeTileView>("home.tile." + id);
    const auto& title = model->tiles().front().title;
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

TEST_F(HomeScreenTest, EscapeClosesTheAddMenuThenLeavesEditModeAsATapBesideThemDoes) {
    UIEnvironment::shared().setReduceMotion(true);
    build();
    auto* tile = shownTile();
    ASSERT_TRUE(tile);
    QTest::mouseClick(find<QAbstractButton>("home.add"), Qt::LeftButton);
    ASSERT_TRUE(screen->menuOpen());
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_FALSE(screen->menuOpen());

    holdInPlace(tile);
    ASSERT_EQ(screen->editing(), conversationId);
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(screen->editing(), std::nullopt);
    EXPECT_FALSE(desktop::escape(screen->window())) << "on the bare home Escape has nothing to close";
    EXPECT_TRUE(coordinator.path().empty());
}

TEST_F(HomeScreenTest, ARemovalIsConfirmedAndAFailureShowsTheErrorLineUntilTapped) {
    build();
    const auto id = QString::fromStdString(conversationId);
    ASSERT_TRUE(eventually([&] { return shows("home.tile." + id); }));
    auto* tile = find<HomeTileView>("home.tile." + id);
    ASSERT_TRUE(accessibility::perform(tile, localized("home_delete_chat")));
    auto* cancel = find<QAbstractButton>("home.remove.cancel");
    ASSERT_TRUE(cancel);
    save("removal");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(model->removing(), std::nullopt);

    server.addFault(
        R"({"method":"DELETE","path":"/api/v1/conversations/*/me","action":"TRUNCATE","keptBytes":1})");
    ASSERT_TRUE(accessibility::perform(tile, localized("home_delete_chat")));
    QTest::mouseClick(find<QAbstractButton>("home.remove.confirm"), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return shows("home.error"); }));
    EXPECT_EQ(model->removeError(), std::string(HomeModel::offlineError));
    save("error");
    QTest::mouseClick(find("home.error"), Qt::LeftButton);
    EXPECT_FALSE(shows("home.error"));
}

TEST_F(HomeScreenTest, ATileHeldInPlaceEntersEditModeWhereItIsPinnedAndResized) {
    UIEnvironment::shared().setReduceMotion(true); // tiles take their new places at once
    build();
    auto* tile = shownTile();
    ASSERT_TRUE(tile);
    send(tile, QEvent::MouseButtonPress, centre(tile), Qt::LeftButton);
    animations.advance(HomeTileView::holdMillis - 1);
    EXPECT_FALSE(screen->carried()) << "not held long enough yet";
    animations.advance(1);
    ASSERT_TRUE(screen->carried());
    EXPECT_EQ(haptics.played, std::vector{Haptics::Kind::mediumImpact});
    send(tile, QEvent::MouseButtonRelease, centre(tile) + QPointF(8, 0), Qt::NoButton);
    EXPECT_FALSE(screen->carried());
    EXPECT_EQ(screen->editing(), conversationId) << "a move of 8 points is still a hold in place";
    for (const char* shown : {"home.pin", "home.remove", "home.resize.left-top", "home.resize.right-top",
                              "home.resize.left-bottom", "home.resize.right-bottom"}) {
        EXPECT_TRUE(shows(shown)) << shown;
    }
    EXPECT_TRUE(tile->showsPin());
    save("edit");

    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(screen->editing(), std::nullopt);
    EXPECT_TRUE(coordinator.path().empty()) << "the tap only left edit mode";

    holdInPlace(tile);
    QTest::mouseClick(find("home.pin"), Qt::LeftButton);
    EXPECT_TRUE(model->isPinned(conversationId));
    EXPECT_EQ(screen->editing(), std::nullopt);

    // The lone tile stands two by two; its bottom-right corner dragged up and left by a cell.
    holdInPlace(tile);
    ASSERT_EQ(placed().size, TileSize::twoByTwo);
    auto* handle = find("home.resize.right-bottom");
    const auto grid = screen->pager()->pageGrid(0)->grid();
    const QPointF cell(grid.cellWidth() + HomeGrid::gap, grid.cellHeight() + HomeGrid::gap);
    const auto drawn = [&] { return screen->pager()->pageGrid(0)->tileView(conversationId)->size(); };
    const QPointF grabbed = centre(handle);
    send(handle, QEvent::MouseButtonPress, grabbed, Qt::LeftButton);
    send(handle, QEvent::MouseMove, grabbed - cell / 4, Qt::LeftButton);
    EXPECT_EQ(drawn(), grid.frame(0, 0, TileSize::twoByTwo).toRect().size()) << "a quarter cell stays";
    send(handle, QEvent::MouseMove, grabbed - cell, Qt::LeftButton);
    EXPECT_EQ(drawn(), grid.frame(0, 0, TileSize::oneByOne).toRect().size()) << "the preview shows";
    EXPECT_EQ(placed().size, TileSize::twoByTwo) << "and changes nothing yet";
    send(handle, QEvent::MouseButtonRelease, grabbed - cell, Qt::NoButton);
    EXPECT_EQ(screen->editing(), std::nullopt);
    EXPECT_EQ(placed().size, TileSize::oneByOne);

    holdInPlace(tile);
    ASSERT_TRUE(accessibility::perform(find("home.resize.right-bottom"),
                                       QAccessibleActionInterface::increaseAction()));
    EXPECT_EQ(placed().size, TileSize::twoByTwo);
    holdInPlace(tile);
    ASSERT_TRUE(accessibility::perform(find("home.resize.right-bottom"),
                                       QAccessibleActionInterface::decreaseAction()));
    EXPECT_EQ(placed().size, TileSize::oneByOne);

    auto again = newModel();
    EXPECT_TRUE(again->isPinned(conversationId));
    EXPECT_EQ(again->layout().sizes.at(conversationId), TileSize::oneByOne);
    UIEnvironment::shared().setReduceMotion(false);
}

TEST_F(HomeScreenTest, ACarriedTileTurnsThePagesAtTheEdgeAndIsPinnedWhereItIsDropped) {
    const auto other = crew();
    build();
    ASSERT_TRUE(eventually([&] { return model->tiles().size() == 2; }));
    auto* tile = shownTile();
    ASSERT_TRUE(tile);
    // A tile that arrives stands in its cell at once, rather than flying in from the page's corner.
    const auto& placements = model->settlement().placements;
    const auto at = *std::ranges::find(placements, other, &TilePlacement::id);
    auto* page = screen->pager()->pageGrid(static_cast<int>(at.page));
    ASSERT_TRUE(page && page->tileView(other));
    EXPECT_EQ(page->tileView(other)->geometry(),
              HomePageGrid::onPage(page->grid().tileFrame(at.column, at.row, at.size)).toRect());
    ASSERT_EQ(screen->pager()->count(), 1);
    const QPointF start = centre(tile);
    pressAndHold(tile);
    ASSERT_TRUE(screen->carried());
    EXPECT_EQ(screen->pager()->count(), 2) << "an empty page to carry the tile to";
    EXPECT_EQ(tile->opacity(), 0) << "the overlay shows the tile under the finger";
    send(tile, QEvent::MouseMove, start + QPointF(40, 30), Qt::LeftButton);
    EXPECT_TRUE(screen->pager()->carriedView()->isVisible());
    EXPECT_TRUE(screen->pager()->carryCover()->isVisible()) << "the pages' picture under the tile";
    save("carrying");
    QWidget* cover = screen->pager()->carryCover();
    const QImage covered = screen->grab().toImage();
    cover->hide();
    EXPECT_TRUE(covered == screen->grab().toImage()) << "the picture shows what the pages do";
    cover->show();

    send(tile, QEvent::MouseMove, QPointF(10, start.y()), Qt::LeftButton);
    EXPECT_EQ(screen->edge(), -1);
    animations.advance(500);
    EXPECT_EQ(screen->pager()->page(), 0) << "nothing before the first page";

    const QPointF edge(screen->width() - 20, start.y());
    send(tile, QEvent::MouseMove, edge, Qt::LeftButton);
    EXPECT_EQ(screen->edge(), 1);
    animations.advance(499);
    EXPECT_EQ(screen->pager()->page(), 0);
    animations.advance(1);
    EXPECT_EQ(screen->pager()->page(), 1);
    animations.advance(500);
    EXPECT_EQ(screen->pager()->page(), 1) << "the extra page is the last";
    EXPECT_TRUE(screen->pager()->pageGrid(0)) << "the page under the held tile stays";

    send(tile, QEvent::MouseButtonRelease, edge, Qt::NoButton);
    EXPECT_FALSE(screen->carried());
    EXPECT_FALSE(screen->pager()->carryCover()->isVisible());
    EXPECT_EQ(screen->edge(), 0);
    ASSERT_TRUE(model->isPinned(conversationId));
    EXPECT_EQ(model->layout().pins.at(conversationId).page, 1);
    EXPECT_EQ(placed().page, 1);
    EXPECT_EQ(screen->pager()->page(), 1);
    EXPECT_EQ(screen->pager()->count(), 2);
    EXPECT_EQ(newModel()->layout().pins.at(conversationId).page, 1);
}

TEST_F(HomeScreenTest, ALoneTileCarriedToANewPageClosesUpAndThePagerFollows) {
    build();
    auto* tile = shownTile();
    ASSERT_TRUE(tile);
    pressAndHold(tile);
    const QPointF edge(screen->width() - 20, centre(tile).y());
    send(tile, QEvent::MouseMove, edge, Qt::LeftButton);
    animations.advance(500);
    ASSERT_EQ(screen->pager()->page(), 1);
    send(tile, QEvent::MouseButtonRelease, edge, Qt::NoButton);
    EXPECT_EQ(model->layout().pins.at(conversationId).page, 1);
    EXPECT_EQ(placed().page, 0) << "no empty page stays before it";
    EXPECT_EQ(screen->pager()->count(), 1);
    EXPECT_EQ(screen->pager()->page(), 0) << "clamped to the pages that exist";
}

} // namespace
} // namespace orvi::testing
