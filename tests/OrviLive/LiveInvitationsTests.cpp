#include "tests/OrviLive/Support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace orvi;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The invitations part on its own: what the outstanding invitation decides, and the invitation it
// does not send twice, with the engine's other parts only as they read them.
class InvitationsPart : public EngineFixture {
  protected:
    liveLinks::Invitations& invitations() { return engine->invitations(); }

    // The invitation this device sent for `noteId`, lapsing `lapsesIn` from now.
    void awaiting(const std::string& noteId, int64_t lapsesIn) {
        LiveLinksTesting::setOutstandingInvite(*engine, {.inviteId = "invite-1",
                                                         .expiresAtMillis = runtime->now() + lapsesIn,
                                                         .conversationId = "conversation",
                                                         .noteId = noteId});
    }
};

} // namespace

TEST_F(InvitationsPart, TheInvitationAwaitingItsAnswerKeepsTheConnectionOnlyForItsNoteUntilItLapses) {
    struct Case {
        const char* what;
        std::string invitedNote;
        int64_t lapsesIn;
        bool keeps;
        bool withdrawn;
    };
    for (const Case& c : {Case{"its note, not lapsed", "note", 1000, true, false},
                          Case{"its note, lapsed", "note", 0, false, false},
                          Case{"another note", "other", 1000, false, true}}) {
        SCOPED_TRACE(c.what);
        engine = make({5, 4, 3});
        logged.clear();
        inviteService->cancelled.clear();
        awaiting(c.invitedNote, c.lapsesIn);

        EXPECT_EQ(invitations().keepsConnectionFor("note"), c.keeps);
        runtime->drain();

        EXPECT_EQ(logs("keeping the invitation's connection for this note"), c.keeps);
        EXPECT_EQ(inviteService->cancelled,
                  c.withdrawn ? std::vector<std::string>{"invite-1"} : std::vector<std::string>{});
    }
}

TEST_F(InvitationsPart, AnInvitationIsWithdrawnOnceAndThenNoLongerKeepsAnything) {
    awaiting("note", 1000);

    invitations().withdrawOutstanding();
    invitations().withdrawOutstanding();
    runtime->drain();

    EXPECT_THAT(inviteService->cancelled, ElementsAre("invite-1"));
    EXPECT_FALSE(invitations().keepsConnectionFor("note"));
}

TEST_F(InvitationsPart, NoSecondInvitationGoesOutWhileTheFirstForTheNoteAwaitsItsAnswer) {
    LiveLinksTesting::openSession(
        *engine, LiveSession{.sessionId = "session-1", .conversationId = "conversation", .noteId = "note"},
        "");
    const LiveSession session = *LiveLinksTesting::currentSession(*engine);
    awaiting("note", 1000);

    bool done = false;
    run(invitations().invite(session), done);

    EXPECT_TRUE(done);
    EXPECT_TRUE(logs("still waiting on the invitation sent a moment ago"));
    EXPECT_THAT(transports->made, IsEmpty());
}
