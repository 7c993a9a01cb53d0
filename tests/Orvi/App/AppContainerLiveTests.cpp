#include "Orvi/App/AppContainer.h"
#include "Orvi/Live/LiveStack.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "tests/Orvi/App/FixtureRuns.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace orvi {
namespace {

using testing::fixtureEnrolled;
using testing::fixtureRun;

int registrations(const AppCoordinator& coordinator, const std::shared_ptr<LiveWatch>& watch) {
    const auto observers = coordinator.observers();
    return static_cast<int>(
        std::ranges::count(observers, std::static_pointer_cast<AppLifecycleObserver>(watch)));
}

TEST(AppContainerLive, TheLiveStackIsBuiltOncePerSessionGenerationWithItsWatchRegisteredOnce) {
    AppContainer container(fixtureRun(fixtureEnrolled()), ResourceBundle({}));
    container.coordinator().startSessionWatch();
    QCoreApplication::processEvents();
    const size_t before = container.coordinator().observers().size();
    std::shared_ptr<LiveStack> first = container.liveStack();
    EXPECT_EQ(container.liveStack(), first);
    EXPECT_EQ(registrations(container.coordinator(), first->watch()), 1);
    EXPECT_EQ(container.coordinator().observers().size(), before + 1);
    // Without a backend there is nothing to invite through or to hold live notes on.
    EXPECT_FALSE(container.liveInvites());
    EXPECT_FALSE(container.liveNotes());

    // A new session gets links of its own; the old watch hears of no phase any more.
    const std::weak_ptr<LiveWatch> oldWatch = first->watch();
    container.fixtureSession()->publish(SessionState::SignedOut{});
    QCoreApplication::processEvents();
    const std::shared_ptr<LiveStack> second = container.liveStack();
    EXPECT_NE(second, first);
    EXPECT_EQ(registrations(container.coordinator(), second->watch()), 1);
    first.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return oldWatch.expired(); }, 5000));
}

TEST(AppContainerLive, TheLiveStacksGoWithTheContainerAndNoneOfTheirThreadsRunsOn) {
    auto container = std::make_unique<AppContainer>(fixtureRun(fixtureEnrolled()), ResourceBundle({}));
    container->coordinator().startSessionWatch();
    QCoreApplication::processEvents();
    // The stack of a session that just ended, still going on its executor's time, and the current one.
    const std::weak_ptr<Executor> earlier = LiveStack::access(container->liveStack()).executor;
    container->fixtureSession()->publish(SessionState::SignedOut{});
    QCoreApplication::processEvents();
    const std::weak_ptr<LiveWatch> watch = container->liveStack()->watch();
    const std::weak_ptr<Executor> executor = LiveStack::access(container->liveStack()).executor;
    ASSERT_FALSE(executor.expired());
    ASSERT_NE(executor.lock(), earlier.lock());

    // No event loop runs after the container, as at the application's end: the stacks are gone by
    // the time its destructor returns, not left to a turn that never comes.
    container.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(executor.expired());
    EXPECT_TRUE(earlier.expired());
}

} // namespace
} // namespace orvi
