#include "Orvi/Live/LiveInviteCenter.h"

#include "tests/Orvi/Live/ManualSleeper.h"
#include "tests/OrviLive/Support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace orvi;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class RecordingSurface : public LiveInviteSurface {
  public:
    void raise(const PendingLiveInvite& invite) override { raised.push_back(invite.inviteId); }
    void withdraw(const std::string& inviteId) override { withdrawn.push_back(inviteId); }
    std::vector<std::string> raised;
    std::vector<std::string> withdrawn;
};

// The centre over a real engine on the virtual runtime, a manual clock and a recording surface.
class InviteCenter : public EngineFixture {
  protected:
    std::shared_ptr<RecordingSurface> surface = std::make_shared<RecordingSurface>();
    orvi::testing::ManualSleeper sleeper;
    int64_t now = 1'000'000;
    int linksAsked = 0;
    std::shared_ptr<LiveInviteCenter> center = LiveInviteCenter::make(
        surface,
        [this] {
            ++linksAsked;
            return LinksAccess{std::shared_ptr<LiveLinks>(engine.get(), [](LiveLinks*) {}),
                               runtime->executor()};
        },
        {.now = [this] { return now; }, .sleep = sleeper.sleep()});

    PendingLiveInvite invite(const std::string& id, int64_t expiresIn) const {
        return {.inviteId = id,
                .conversationId = "c",
                .noteId = "n",
                .roomId = "r",
                .fromUserId = "u",
                .fromDisplayName = "Ana",
                .expiresAtMillis = now + expiresIn};
    }
    void advance(int64_t millis) {
        now += millis;
        sleeper.advance(std::chrono::milliseconds(millis));
        runtime->drain();
    }
    // The centre goes, and its lapse timer with it.
    void TearDown() override {
        center.reset();
        advance(1);
        EXPECT_EQ(sleeper.sleeping(), 0u);
        EngineFixture::TearDown();
    }
};

TEST_F(InviteCenter, AnInvitationIsShownOnceAndOnlyWhileTheUserDoesNotDraw) {
    EXPECT_FALSE(center->receive(invite("lapsed", 0), false, now));
    EXPECT_EQ(linksAsked, 0);
    EXPECT_TRUE(center->receive(invite("a", 60000), false, now));
    EXPECT_TRUE(center->receive(invite("a", 60000), false, now));
    EXPECT_EQ(linksAsked, 2); // each push asks the links to prepare
    center->setDrawing(true);
    EXPECT_TRUE(center->receive(invite("b", 60000), false, now));
    EXPECT_TRUE(center->receive(invite("c", 60000), true, now)); // the system shows it already
    EXPECT_THAT(surface->raised, ElementsAre("a"));
    center->setDrawing(false);
    center->setDrawing(false);
    EXPECT_THAT(surface->raised, ElementsAre("a", "b"));
    EXPECT_TRUE(center->receive(invite("c", 60000), false, now));
    EXPECT_THAT(surface->raised, ElementsAre("a", "b"));
}

TEST_F(InviteCenter, AForgottenInvitationIsWithdrawnAndRefusedForSixMinutes) {
    center->receive(invite("a", 900000), false, now);
    center->setDrawing(true);
    center->receive(invite("b", 900000), false, now);
    center->forget("a");
    center->forget("b"); // never shown: nothing to withdraw
    EXPECT_THAT(surface->withdrawn, ElementsAre("a"));
    EXPECT_FALSE(center->lapsePending());
    now += LiveInviteInbox::forgetMillis - 1;
    EXPECT_FALSE(center->receive(invite("a", 60000), false, now));
    now += 1;
    EXPECT_TRUE(center->receive(invite("a", 60000), false, now));
}

TEST_F(InviteCenter, TheLapseTimerWithdrawsEachInvitationWhenItExpires) {
    center->receive(invite("soon", 5000), false, now);
    center->receive(invite("later", 60000), false, now);
    advance(4999);
    EXPECT_THAT(surface->withdrawn, IsEmpty());
    advance(1);
    EXPECT_THAT(surface->withdrawn, ElementsAre("soon"));
    EXPECT_TRUE(center->lapsePending());
    EXPECT_EQ(sleeper.sleeping(), 1u);
    advance(55000);
    EXPECT_THAT(surface->withdrawn, ElementsAre("soon", "later"));
    EXPECT_FALSE(center->lapsePending());
}

TEST_F(InviteCenter, AnExpiryWithinTwoMillisecondsLapsesAfterOne) {
    center->receive(invite("a", 1), false, now);
    advance(1);
    EXPECT_THAT(surface->withdrawn, ElementsAre("a"));
}

// A lapse beyond what one timer holds is waited for in steps, and a far expiry never spins.
TEST_F(InviteCenter, LongLapsesAreWaitedForInStepsWithoutSpinning) {
    const int64_t step = LiveInviteCenter::longestWait.count();
    center->receive(invite("far", 2 * step + 10), false, now);
    advance(step);
    EXPECT_THAT(surface->withdrawn, IsEmpty());
    EXPECT_EQ(sleeper.sleeping(), 1u);
    advance(step);
    advance(10);
    EXPECT_THAT(surface->withdrawn, ElementsAre("far"));

    PendingLiveInvite never = invite("never", 0);
    never.expiresAtMillis = std::numeric_limits<int64_t>::max();
    center->receive(never, false, now);
    advance(1);
    EXPECT_EQ(sleeper.sleeping(), 1u);
    EXPECT_THAT(surface->withdrawn, ElementsAre("far"));
}

} // namespace
