#include "Orvi/Concurrency/BootClockSleep.h"
#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/NewNote/StickerLibrary/StickerLibraryRefresh.h"
#include "tests/Orvi/NewNote/StickerLibrary/StickerLibraryTesting.h"

#include <QElapsedTimer>

using namespace orvi;
using namespace orvi::testing;
using namespace std::chrono_literals;

namespace {

class StickerLibraryRefreshTest : public StickerLibraryTest {
  protected:
    std::vector<std::chrono::milliseconds> asked;
    std::chrono::milliseconds waited = 1h;
    StickerLibraryRefresh refresh{library, [this](std::chrono::milliseconds duration, CancellationToken token) {
                                      asked.push_back(duration);
                                      return cancellableSleep(waited, std::move(token));
                                  }};
};

} // namespace

TEST_F(StickerLibraryRefreshTest, APassComesAtOnceOnActivationThenAPeriodAfterEachAndNoneInTheBackground) {
    const auto listing = server.addFault(R"({"method":"GET","path":"/api/v1/me/stickers","action":"DELAY",)"
                                  R"("delayMilliseconds":0,"count":100})");
    refresh.appDidBecomeActive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); }));
    EXPECT_EQ(hits(listing), 1u);
    EXPECT_EQ(asked, std::vector{StickerLibraryRefresh::period});

    refresh.appDidEnterBackground();
    EXPECT_FALSE(refresh.isRunning());
    QTest::qWait(50);
    EXPECT_EQ(hits(listing), 1u);

    // Each wait that ends brings the next pass.
    waited = 1ms;
    refresh.appDidBecomeActive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hits(listing) >= 4; }));
    refresh.appDidEnterBackground();
    // A pass already running still ends, on the library the test is about to take away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library.isSyncing(); }));
}

TEST_F(StickerLibraryRefreshTest, APassRunningWhenTheAppLeavesStillLandsItsWrites) {
    savedElsewhere("theirs", uploaded(solidPNG(8, 8)));
    const auto held = hold("GET", "/api/v1/me/stickers");
    refresh.appDidBecomeActive();
    waitUntilHeld(held);
    refresh.appDidEnterBackground();
    release(held);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library.isSyncing(); }));
    EXPECT_EQ(entries().size(), 1u);
    QTest::qWait(50);
    EXPECT_TRUE(asked.empty()); // it ended instead of waiting for another
}

TEST(BootClockSleep, EndsAfterItsTimeOrAtOnceWhenCancelled) {
    QElapsedTimer timer;
    timer.start();
    CancellationToken never;
    QCoro::waitFor(bootClockSleep(30ms, std::move(never)));
    EXPECT_GE(timer.elapsed(), 29);

    CancellationToken token;
    QTimer::singleShot(10, [token] { token.cancel(); });
    timer.restart();
    QCoro::waitFor(bootClockSleep(1h, token));
    EXPECT_LT(timer.elapsed(), 60'000);
}
