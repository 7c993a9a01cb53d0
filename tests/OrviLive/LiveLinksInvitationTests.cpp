#include "OrviCore/Live/LiveOperations.h"
#include "tests/OrviLive/Support/LiveLinksTesting.h"
#include "tests/OrviLive/Support/Scenario.h"

#include <gmock/gmock.h>

using namespace orvi;
using ::testing::ElementsAre;

namespace {

class Invitations : public Scenario {
  protected:
    void SetUp() override {
        Scenario::SetUp();
        service->inviteTarget = "device-b";
    }

    // a opens the note alone and draws; its invitation goes out once it has drawn for 3 s.
    void aDrawsAlone(const std::string& noteId = "note") {
        device("a").engine->join("conversation", noteId);
        runtime->advance(500);
        device("a").engine->sendStroke(LiveStrokeOperation::Begin{.strokeId = "s1",
                                                                  .tool = DrawingTool::pen,
                                                                  .colorARGB = 0xff000000,
                                                                  .width = 3,
                                                                  .points = {{.x = 0.1f, .y = 0.1f}}});
        runtime->advance(3500);
    }

    // b answers a's first invitation from the answer it prepared; the bootstrap it answered.
    std::optional<std::optional<LiveInviteBootstrap>> bAnswersPrepared() {
        ScenarioDevice& b = device("b");
        b.engine->keepPrepared({"invite-1"});
        runtime->advance(10);
        EXPECT_TRUE(b.logs("prepared the answer to device-a's invitation in 0ms"));
        std::optional<std::optional<LiveInviteBootstrap>> answered;
        const auto answering = runtime->start([](LiveLinks& engine, auto& into) -> Task<void> {
            into = co_await engine.answerPrepared("invite-1");
        }(*b.engine, answered));
        runtime->advance(5000);
        return answered;
    }

    // A made invitation to b from a device that is not in the scenario.
    std::string inviteFromElsewhere(const std::string& noteId) {
        const auto made =
            service->createInvite({"user-x", "device-x", device("x").member().identityPublicKey},
                                  "conversation", noteId, "v=0 fake offer from 999", {}, "device-b");
        return made->inviteId;
    }
};

TEST_F(Invitations, AnInvitedDeviceAnswersAndBothProveThemselvesWithoutTheRoom) {
    service->roomsOpen = false;
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    aDrawsAlone();
    ASSERT_TRUE(a.logs("invited device-b to draw"));

    const auto answered = bAnswersPrepared();
    ASSERT_TRUE(answered && *answered);
    EXPECT_EQ((*answered)->inviteId, "invite-1");
    EXPECT_TRUE(b.logs("answering an invitation from device-a"));
    EXPECT_TRUE(a.logs("invitation accepted by device-b"));
    EXPECT_THAT(provenDevices(*a.engine), ElementsAre("device-b"));
    EXPECT_THAT(provenDevices(*b.engine), ElementsAre("device-a"));
    EXPECT_EQ(b.engine->currentSessionId(), a.engine->currentSessionId());
}

// A device still linked from the note before, where it lingers, is asked to the next note like any
// other: the link of the invitation is the one whose offer the invitation carries, so the answer
// links the two at once, not after the watch on the channel gives up.
TEST_F(Invitations, ADeviceLingeringOnTheNoteBeforeAnswersTheNextNotesInvitationAtOnce) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    allJoin({"a", "b"});
    runtime->advance(5000);
    ASSERT_THAT(provenDevices(*a.engine), ElementsAre("device-b"));
    b.engine->leave("note", false);
    aDrawsAlone("note-2");
    ASSERT_TRUE(a.logs("invited device-b to draw"));

    const auto answered = bAnswersPrepared();
    ASSERT_TRUE(answered && *answered);
    EXPECT_TRUE(a.logs("invitation accepted by device-b"));
    EXPECT_THAT(provenDevices(*a.engine), ElementsAre("device-b"));
    EXPECT_THAT(provenDevices(*b.engine), ElementsAre("device-a"));
    EXPECT_EQ(b.engine->currentSessionId(), a.engine->currentSessionId());
    EXPECT_FALSE(b.logs("rebuilding the link to device-a"));
}

TEST_F(Invitations, AnUnansweredInvitationIsAskedAfterEveryTwoSecondsForTenThenEveryTen) {
    ScenarioDevice& a = device("a");
    device("b");
    aDrawsAlone();
    ASSERT_TRUE(a.logs("invited device-b to draw"));
    runtime->advance(40'000);
    std::vector<int64_t> apart;
    for (const int64_t asked : a.invites->answerAsked) {
        apart.push_back(asked - a.invites->answerAsked.front());
    }
    EXPECT_THAT(apart, ElementsAre(0, 2000, 4000, 6000, 8000, 10000, 20000, 30000, 40000));

    // The host learning of the answer cuts the wait short.
    a.engine->inviteAnswered("invite-1");
    runtime->advance(1);
    EXPECT_EQ(a.invites->answerAsked.size(), 10u);
}

// Invitations that cross are settled by device order: the one to the device first in order is
// withdrawn, since that device's own invitation stands.
TEST_F(Invitations, AnInvitationToADeviceFirstInOrderIsWithdrawn) {
    for (const auto& [invitee, withdrawn] :
         std::vector<std::pair<std::string, bool>>{{"device-0", true}, {"device-c", false}}) {
        SCOPED_TRACE(invitee);
        ScenarioDevice& a = device("a");
        service->registerDevice({"user-" + invitee, invitee, a.member().identityPublicKey});
        a.engine->join("conversation", "note");
        runtime->advance(100);
        LiveSession session = *LiveLinksTesting::currentSession(*a.engine);
        session.members.push_back({"user-" + invitee, invitee, a.member().identityPublicKey});
        const auto inviting = runtime->start(a.engine->invitations().invite(std::move(session)));
        runtime->advance(1000);
        EXPECT_EQ(a.logs("withdrew an invitation in favour of " + invitee), withdrawn);
        EXPECT_EQ(a.logs("invited " + invitee + " to draw"), !withdrawn);
        EXPECT_EQ(a.invites->cancelled.size(), withdrawn ? 1u : 0u);
        devices.clear();
    }
}

TEST_F(Invitations, AtMostTwoAnswersArePreparedAndTheEarliestToLapseMakesWay) {
    ScenarioDevice& b = device("b");
    const std::string first = inviteFromElsewhere("note-1");
    runtime->advance(1000);
    const std::string second = inviteFromElsewhere("note-2");
    runtime->advance(1000);
    const std::string third = inviteFromElsewhere("note-3");
    b.engine->keepPrepared({first, second});
    runtime->advance(10);
    b.engine->keepPrepared({first, second, third});
    runtime->advance(10);
    EXPECT_TRUE(
        b.logs("dropped the prepared answer for " + first + ": another invitation is in front of you"));
    EXPECT_TRUE(b.logs("prepared the answer to device-x's invitation in 0ms"));
    b.engine->keepPrepared({});
    EXPECT_TRUE(b.logs("dropped the prepared answer for " + third + ": it is not on the table any more"));
}

TEST_F(Invitations, AHeldInvitationIsAnsweredWhenItsNoteIsAlreadyOpen) {
    ScenarioDevice& b = device("b");
    const std::string invite = inviteFromElsewhere("note-1");
    std::vector<std::string> told;
    b.engine->setHeldInviteAnswered([&told](const std::string& id) { told.push_back(id); },
                                    runtime->executor());
    b.engine->view("note-1");
    b.engine->keepPrepared({invite});
    runtime->advance(10);
    EXPECT_TRUE(b.logs("answered " + invite + "'s invitation: this note is already open"));
    EXPECT_THAT(told, ElementsAre(invite));
}

} // namespace
