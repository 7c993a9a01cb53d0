// The live invitation's join screen, the live links' diagnostic screen over a real engine on the
// virtual runtime, and the participant bubbles, saved into the build folder (screenshots/) for a
// person to look at.
#include "Orvi/CanvasScreen/ParticipantBubbles.h"
#include "Orvi/Live/LiveInviteJoinScreen.h"
#include "tests/Orvi/Live/LiveDiagnosticTesting.h"
#include "tests/Orvi/Live/ManualSleeper.h"
#include "tests/Orvi/Live/ScriptedJoining.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace orvi::testing {
namespace {

void shoot(QWidget& shown, const QString& name, QSize size = {390, 844}) {
    shown.resize(size);
    shown.show();
    QTest::qWait(400);
    const QImage shot = shown.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString out = QStringLiteral(ORVI_SCREENSHOTS_DIR);
    QDir().mkpath(out);
    EXPECT_TRUE(shot.save(out + "/live-" + name + ".png"));
}

TEST(LiveScreenShots, TheJoinScreen) {
    Latch held;
    const struct {
        const char* name;
        std::optional<LiveSignalingError> fails;
    } cases[] = {
        {"join-joining", std::nullopt},
        {"join-ended", LiveSignalingError{LiveSignalingError::NotFound{}}},
        {"join-failed", LiveSignalingError{LiveSignalingError::Offline{}}},
    };
    for (const auto& shot : cases) {
        auto work = std::make_shared<ScriptedJoining>();
        if (shot.fails) {
            work->fetched = std::unexpected(*shot.fails);
        } else {
            work->hold = &held;
        }
        LiveInviteJoinScreen screen(
            std::make_unique<LiveInviteJoinModel>("invite-1", work), [](std::string) {}, [] {});
        shoot(screen, shot.name);
        // The picture is taken: the join it held ends before the screen, whose going waits for it.
        held.open();
    }
}

using LiveDiagnosticShots = LiveDiagnosticTest;

TEST_F(LiveDiagnosticShots, IdleConnectedAndFailed) {
    LiveDiagnosticScreen& screen = show([] {});
    settle();
    shoot(screen, "diagnostic-idle");

    LiveDiagnostics connected;
    connected.state = ConnectionState::connected;
    connected.sessionId = "5d2c9b7a-1e3f-4a6b-9c8d-7e0f1a2b3c4d";
    connected.peers = 1;
    connected.provenPeers = {{"user-b", "7e0f1a2b3c4d5d2c"}};
    connected.localCandidateTypes = {"host", "srflx"};
    connected.remoteCandidateTypes = {"host"};
    connected.selectedPath = "host -> host";
    connected.framesSent = 42;
    connected.framesReceived = 37;
    connected.startedAtMillis = 1000;
    connected.connectedAtMillis = 1380;
    connected.log = {"session 5d2c9b7a: offering", "device 7e0f1a2b: proven", "link to 7e0f1a2b: open"};
    LiveLinksTesting::showDiagnostics(*engine, connected);
    settle();
    shoot(screen, "diagnostic-connected");

    LiveDiagnostics failed = connected;
    failed.state = ConnectionState::failed;
    failed.provenPeers = {};
    failed.selectedPath = std::nullopt;
    failed.connectedAtMillis = std::nullopt;
    failed.rejection = PeerRejection::invalidSignature;
    failed.failure = LiveFailure::connectionLost;
    failed.unreachableServers = {"turn:turn.orvi.test:3478"};
    failed.log.push_back("device 7e0f1a2b: refused, invalid signature");
    LiveLinksTesting::showDiagnostics(*engine, failed);
    settle();
    shoot(screen, "diagnostic-failed");
}

TEST(LiveScreenShots, TheParticipantBubbles) {
    ManualSleeper sleeper;
    ParticipantBubbles bubbles(sleeper.sleep());
    const std::vector<PeerIdentity> peers{
        {"user-a", "device-a"}, {"user-b", "device-b"}, {"user-c", "device-c"}};
    const std::map<std::string, std::string> names{{"user-a", "Ana Lima"}, {"user-b", "Ben"}, {"user-c", ""}};
    bubbles.setPeople(peers, names, {});
    shoot(bubbles, "bubbles-names", {390, 160});
    sleeper.advance(ParticipantBubbles::expansion);
    shoot(bubbles, "bubbles-initials", {390, 160});
    bubbles.setPeople(peers, names, {{"user-b", CommentBubble{.commentID = "c1", .text = "Love the sun!"}}});
    shoot(bubbles, "bubbles-comment", {390, 160});
}

} // namespace
} // namespace orvi::testing
