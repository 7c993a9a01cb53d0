#include "OrviCore/Live/CandidatePayload.h"
#include "OrviLive/LiveLinksWindow.h"
#include "tests/OrviLive/Support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace orvi;
using ::testing::ElementsAre;

namespace {

using Signals = EngineFixture;

const LiveSession given{.sessionId = "given-session", .conversationId = "conversation", .noteId = "note"};

} // namespace

TEST_F(Signals, AnOpenRoomTakesTheSignalWithoutTheService) {
    signaling->roomOpen = true;
    signaling->posts = FakeSignaling::Posts::refused;
    std::optional<bool> delivered;
    run(engine->signals().deliver(given, "device-a", SignalType::offer, "sdp"), delivered);
    EXPECT_EQ(delivered, true);
    EXPECT_THAT(signaling->sentInRoom,
                ElementsAre(FakeSignaling::Posted{"given-session", "device-a", SignalType::offer, "sdp"}));
    EXPECT_TRUE(signaling->posted.empty());
}

TEST_F(Signals, TheCurrentSessionWinsOverTheGivenOne) {
    inRoom({});
    std::optional<bool> delivered;
    run(engine->signals().deliver(given, "device-a", SignalType::answer, "sdp"), delivered);
    EXPECT_EQ(delivered, true);
    EXPECT_THAT(signaling->posted,
                ElementsAre(FakeSignaling::Posted{"session-1", "device-a", SignalType::answer, "sdp"}));
    EXPECT_TRUE(logged.empty());
}

TEST_F(Signals, ARefusedPostFailsAtOnceAndAHangingOneAtTheTimeLimit) {
    signaling->posts = FakeSignaling::Posts::refused;
    std::optional<bool> refused;
    run(engine->signals().deliver(given, "device-abcdefghij", SignalType::iceCandidate, "c"), refused);
    EXPECT_EQ(refused, false);
    EXPECT_THAT(logged, ElementsAre("ICE_CANDIDATE to device-a refused"));

    // The service never ends the post, not even once it is given up: the answer still comes at the limit.
    signaling->posts = FakeSignaling::Posts::hanging;
    std::optional<bool> hanging;
    run(engine->signals().deliver(given, "device-b", SignalType::bye, "bye"), hanging);
    runtime->advance(9999);
    EXPECT_EQ(hanging, std::nullopt);
    runtime->advance(1);
    EXPECT_EQ(hanging, false);
    EXPECT_EQ(logged.back(), "BYE to device-b timed out");
}

TEST_F(Signals, CandidatesOfAnInvitationGoThroughTheInvitationService) {
    auto transport = std::make_shared<FakeTransport>();
    LiveLinksTesting::addLink(*engine, member("a"), transport, false, 0);
    linkTo("a").invite = LiveLinks::InviteLink{.inviteId = "invite-1", .negotiationId = "negotiation-1"};
    const std::vector<std::string> lines = {"candidate:1 1 udp 1 10.0.0.1 1 typ host",
                                            "candidate:2 1 udp 1 10.0.0.2 2 typ host"};
    bool done = false;
    run(engine->signals().deliverCandidates(LiveLinksTesting::link(*engine, "device-a"),
                                            CandidatePayload::encode(lines)),
        done);
    EXPECT_TRUE(done);
    EXPECT_THAT(inviteService->postedCandidates, ElementsAre(lines));
    inviteService->refusesCandidates = true;
    done = false;
    run(engine->signals().deliverCandidates(LiveLinksTesting::link(*engine, "device-a"),
                                            CandidatePayload::encode(lines)),
        done);
    EXPECT_THAT(logged,
                ElementsAre("candidates x2 to device-a (invite)", "candidates x2 to device-a (invite)",
                            "invite candidates refused for device-a"));
    EXPECT_TRUE(signaling->posted.empty());
}

TEST_F(Signals, OtherCandidatesGoThroughSignallingOnlyInASession) {
    provenPeer("a");
    bool done = false;
    run(engine->signals().deliverCandidates(LiveLinksTesting::link(*engine, "device-a"), "payload"), done);
    EXPECT_TRUE(done);
    EXPECT_TRUE(signaling->posted.empty());
    inRoom({});
    run(engine->signals().deliverCandidates(LiveLinksTesting::link(*engine, "device-a"), "payload"), done);
    EXPECT_THAT(signaling->posted, ElementsAre(FakeSignaling::Posted{"session-1", "device-a",
                                                                     SignalType::iceCandidate, "payload"}));
    EXPECT_THAT(logged, ElementsAre("candidates to device-a"));
}

// A goodbye in the room of a session this device has moved on from leaves the current session's link
// to its sender alone, an invitation's link on its way among them; in the current window it takes it.
TEST_F(Signals, AGoodbyeTakesItsSendersLinkOnlyInTheCurrentWindow) {
    inRoom({"device-b"});
    for (const auto& [windowSession, taken] :
         {std::pair{"session-before", false}, std::pair{"session-1", true}}) {
        SCOPED_TRACE(windowSession);
        LiveLinksTesting::addLink(*engine, member("b"), std::make_shared<FakeTransport>(), true, 5);
        const auto window = std::make_shared<LiveLinks::Window>(
            LiveSession{.sessionId = windowSession, .conversationId = "conversation", .noteId = "note"}, 0,
            "device-me", *runtime);
        Signal bye{.messageId = std::string("bye in ") + windowSession,
                   .fromDeviceId = "device-b",
                   .type = SignalType::bye,
                   .payload = "bye",
                   .createdAt = runtime->now()};
        bool done = false;
        run(engine->incoming().dispatchSignal(std::move(bye), window), done);
        EXPECT_EQ(LiveLinksTesting::link(*engine, "device-b") == nullptr, taken);
    }
}
