#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/Concurrency/Latch.h"
#include "tests/Orvi/App/LogCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

namespace orvi {
namespace {

using testing::LogCapture;

Route conversationRoute(const std::string& id, std::optional<std::string> title = std::nullopt) {
    return Route::Conversation{EntityID<ConversationKind>(id), std::move(title)};
}
SessionState enrolled(const std::string& account) {
    return SessionState::Enrolled{EntityID<AccountKind>(account)};
}
// Scoped work that ends at once, and work that notes that it ran.
QCoro::Task<> nothing() {
    co_return;
}
std::function<QCoro::Task<>()> noting(bool& ran) {
    return [&ran]() -> QCoro::Task<> {
        ran = true;
        co_return;
    };
}

struct Fixture {
    std::shared_ptr<FixtureSessionSource> source =
        std::make_shared<FixtureSessionSource>(SessionState::Unknown{});
    AppCoordinator coordinator{source};

    void publish(const SessionState& state) {
        source->publish(state);
        QCoreApplication::sendPostedEvents();
    }
    void start() {
        coordinator.startSessionWatch();
        QCoreApplication::sendPostedEvents();
    }
};

TEST(AppCoordinator, QueuesRoutesBeforeEnrolmentSkippingARepeatOfTheLastButLoggingEachOpen) {
    Fixture f;
    LogCapture log;
    Route a = conversationRoute("a"), b = conversationRoute("b");
    f.coordinator.open(a);
    f.coordinator.open(a);
    EXPECT_EQ(f.coordinator.pendingRoutes(), std::vector<Route>{a});
    f.coordinator.open(b);
    f.coordinator.open(a);
    EXPECT_EQ(f.coordinator.pendingRoutes(), (std::vector<Route>{a, b, a}));
    ASSERT_EQ(log.messages.size(), 4u);
    EXPECT_EQ(log.messages[1], "Queued conversation(a) until enrollment");
    EXPECT_EQ(log.messages[2], "Queued conversation(b) until enrollment");
}

TEST(AppCoordinator, KeepsTheNewestEightQueuedRoutes) {
    Fixture f;
    for (int i = 0; i < 10; ++i) {
        f.coordinator.open(conversationRoute(std::to_string(i)));
    }
    ASSERT_EQ(f.coordinator.pendingRoutes().size(), 8u);
    EXPECT_EQ(f.coordinator.pendingRoutes().front(), conversationRoute("2"));
    EXPECT_EQ(f.coordinator.pendingRoutes().back(), conversationRoute("9"));
}

TEST(AppCoordinator, ReplaysTheQueueOnEnrolmentAfterSigningOutKeptIt) {
    Fixture f;
    f.start();
    f.coordinator.open(conversationRoute("a"));
    f.coordinator.open(Route::Settings{});
    f.publish(SessionState::SignedOut{});
    EXPECT_EQ(f.coordinator.pendingRoutes().size(), 2u);
    f.publish(enrolled("1"));
    EXPECT_EQ(f.coordinator.path(), (std::vector<Route>{conversationRoute("a"), Route::Settings{}}));
    EXPECT_TRUE(f.coordinator.pendingRoutes().empty());
    EXPECT_EQ(f.coordinator.generation(), 2);
}

TEST(AppCoordinator, AnotherAccountEmptiesPathAndQueueAndCancelsScopedTasks) {
    Fixture f;
    f.start();
    f.publish(enrolled("1"));
    f.coordinator.open(Route::Settings{});
    f.coordinator.runScoped(nothing, nothing); // done at once
    bool completed = false;
    bool pendingEnded = false;
    Latch gate; // the operation finishes when the gate opens
    f.coordinator.runScoped(
        [&gate, &pendingEnded]() -> QCoro::Task<> {
            co_await gate.wait();
            pendingEnded = true;
        },
        noting(completed));
    EXPECT_EQ(f.coordinator.scopedTaskCount(), 1u); // the first one is done
    int64_t generation = f.coordinator.generation();
    // What hears of the new session may start its tasks at once; they belong to the new session.
    bool startedOnTheNews = false;
    bool laterCompleted = false;
    Latch laterGate;
    QObject::connect(&f.coordinator, &ObservableObject::changed, &f.coordinator, [&] {
        if (!startedOnTheNews && f.coordinator.generation() == generation + 1) {
            startedOnTheNews = true;
            f.coordinator.runScoped([&laterGate]() -> QCoro::Task<> { co_await laterGate.wait(); },
                                    noting(laterCompleted));
        }
    });
    f.publish(enrolled("2"));
    ASSERT_TRUE(startedOnTheNews);
    EXPECT_TRUE(f.coordinator.path().empty());
    EXPECT_TRUE(f.coordinator.pendingRoutes().empty());
    EXPECT_EQ(f.coordinator.generation(), generation + 1);
    EXPECT_EQ(f.coordinator.scopedTaskCount(), 1u); // only the new session's task
    gate.open();
    QCoreApplication::sendPostedEvents(); // a latch's waiters go on through a queued signal
    ASSERT_TRUE(pendingEnded);
    EXPECT_FALSE(completed); // its operation finished after the change: the completion does not run
    EXPECT_EQ(f.coordinator.scopedTaskCount(), 1u);
    laterGate.open();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(laterCompleted);
    EXPECT_EQ(f.coordinator.scopedTaskCount(), 0u);
}

TEST(AppCoordinator, TheSameStateTwiceChangesNothing) {
    Fixture f;
    f.start();
    f.publish(enrolled("1"));
    f.coordinator.open(Route::Settings{});
    f.publish(enrolled("1"));
    EXPECT_EQ(f.coordinator.generation(), 1);
    EXPECT_EQ(f.coordinator.path().size(), 1u);
}

TEST(AppCoordinator, AScopedTaskCompletesInTheSameSession) {
    Fixture f;
    bool completed = false;
    f.coordinator.runScoped(nothing, noting(completed));
    EXPECT_TRUE(completed);
    EXPECT_EQ(f.coordinator.scopedTaskCount(), 0u);
}

TEST(AppCoordinator, NavigatingToTheTopOnlyDismissesTheSheet) {
    Fixture f;
    f.start();
    f.publish(enrolled("1"));
    f.coordinator.navigate(conversationRoute("c"));
    f.coordinator.setPresented(Route::Settings{});
    f.coordinator.navigate(conversationRoute("c"));
    EXPECT_EQ(f.coordinator.path().size(), 1u);
    EXPECT_FALSE(f.coordinator.presented());
    f.coordinator.navigate(conversationRoute("c", "A"));
    EXPECT_EQ(f.coordinator.path().size(), 2u);
}

TEST(AppCoordinator, ReplaceTop) {
    Fixture f;
    Route r = Route::Settings{}, x = Route::Admin{};
    f.coordinator.replaceTop(r);
    EXPECT_EQ(f.coordinator.path(), std::vector<Route>{r});
    f.coordinator.setPath({x});
    f.coordinator.replaceTop(r);
    EXPECT_EQ(f.coordinator.path(), std::vector<Route>{r});
    f.coordinator.setPath({r, x});
    f.coordinator.replaceTop(r);
    EXPECT_EQ(f.coordinator.path(), std::vector<Route>{r});
}

TEST(AppCoordinator, GoBackDismissesFirstThenPopsAndReportsWhetherItDidAnything) {
    Fixture f;
    f.coordinator.setPath({Route::Settings{}});
    f.coordinator.setPresented(Route::Admin{});
    EXPECT_TRUE(f.coordinator.goBack());
    EXPECT_EQ(f.coordinator.path().size(), 1u);
    EXPECT_TRUE(f.coordinator.goBack());
    EXPECT_TRUE(f.coordinator.path().empty());
    QSignalSpy spy(&f.coordinator, &ObservableObject::changed);
    EXPECT_FALSE(f.coordinator.goBack());
    EXPECT_EQ(spy.count(), 0);
}

struct Observer : AppLifecycleObserver {
    std::vector<std::string>* calls;
    std::string name;
    Observer(std::vector<std::string>* calls, std::string name) : calls(calls), name(std::move(name)) {}
    void appDidBecomeActive() override { calls->push_back(name + ".active"); }
    void appDidEnterBackground() override { calls->push_back(name + ".background"); }
};

TEST(AppCoordinator, LifecyclePhasesReachEachLiveObserverOncePerChange) {
    Fixture f;
    std::vector<std::string> calls;
    auto a = std::make_shared<Observer>(&calls, "a");
    auto b = std::make_shared<Observer>(&calls, "b");
    auto gone = std::make_shared<Observer>(&calls, "gone");
    f.coordinator.registerObserver(a);
    f.coordinator.registerObserver(gone);
    f.coordinator.registerObserver(b);
    f.coordinator.registerObserver(a); // moves to the end, once
    gone.reset();
    f.coordinator.scenePhaseChanged(ScenePhase::background); // never active: nothing
    f.coordinator.scenePhaseChanged(ScenePhase::active);
    f.coordinator.scenePhaseChanged(ScenePhase::active);
    f.coordinator.scenePhaseChanged(ScenePhase::inactive);
    f.coordinator.scenePhaseChanged(ScenePhase::background);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.active", "a.active", "b.background", "a.background"}));
}

} // namespace
} // namespace orvi
