#include "tests/OrviLive/Support/EngineFixture.h"

#include <gmock/gmock.h>

#include <utility>

using namespace orvi;

namespace {

// The part that answers received invitations, on its own.
class InviteAnswersPart : public EngineFixture {
  protected:
    liveLinks::InviteAnswers& answers() { return engine->inviteAnswers(); }
};

} // namespace

TEST_F(InviteAnswersPart, AnInvitationWithoutAPeerToProveIsRefusedWithoutALink) {
    for (const auto& [fromDeviceId, key] :
         {std::pair<std::string, std::string>{"", "key"}, {"device-b", ""}}) {
        SCOPED_TRACE(fromDeviceId + "/" + key);
        logged.clear();
        std::optional<bool> answered;
        run(answers().answerInvite(LiveInviteBootstrap{.inviteId = "invite-1",
                                                       .noteId = "note",
                                                       .fromUserId = "user-b",
                                                       .fromDeviceId = fromDeviceId,
                                                       .fromIdentityPublicKey = key},
                                   std::nullopt),
            answered);

        EXPECT_EQ(answered, false);
        EXPECT_TRUE(logs("invitation without a peer to prove; refused"));
        EXPECT_EQ(LiveLinksTesting::linkCount(*engine), 0u);
        EXPECT_FALSE(engine->currentSessionId());
    }
}

TEST_F(InviteAnswersPart, AnAnswerBeingPreparedEndsWithTheEngine) {
    inviteService->holdBootstraps = true;
    answers().keepPrepared({"invite-1"});
    runtime->drain();

    engine.reset();
    inviteService->releaseBootstraps();
    runtime->drain();

    // Nothing of the preparation ran on: the engine it belonged to is gone.
    EXPECT_THAT(logged, ::testing::IsEmpty());
}
