#include "OrviCore/Live/LiveOperations.h"
#include "tests/OrviLive/Support/PenStroke.h"
#include "tests/OrviLive/Support/Scenario.h"

#include <gmock/gmock.h>

using namespace orvi;
using orvi::testing::penStrokeBegin;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST_F(Scenario, TwoDevicesOnOneNoteProveEachOtherAndDrawTogether) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    allJoin({"a", "b"}, 100);
    runtime->advance(3000);

    EXPECT_THAT(provenDevices(*a.engine), ElementsAre("device-b"));
    EXPECT_THAT(provenDevices(*b.engine), ElementsAre("device-a"));
    // b found a already there and offered; a answered.
    EXPECT_TRUE(b.logs("offering to device-a, who was here first"));
    EXPECT_TRUE(b.logs("answer from device-a applied"));
    for (ScenarioDevice* side : {&a, &b}) {
        const std::string other = side == &a ? "device-b" : "device-a";
        EXPECT_LT(side->positionOf("channel to " + other + " open"),
                  side->positionOf(other + " proved itself"));
        EXPECT_EQ(side->engine->currentDiagnostics().state, ConnectionState::connected);
    }

    a.engine->sendStroke(penStrokeBegin("s1"));
    a.engine->sendStroke(LiveStrokeOperation::End{"s1"});
    runtime->advance(100);
    const auto completed = b.engine->currentCanvas().completed();
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].strokeID, "s1");
    EXPECT_EQ(completed[0].authorDeviceID, "device-a");
}

TEST_F(Scenario, EveryFrameOfTheHandshakeGoesOutInOrder) {
    ScenarioDevice& a = device("a");
    device("b");
    allJoin({"a", "b"}, 100);
    runtime->advance(3000);

    const auto transports = network->madeBy("device-a");
    ASSERT_EQ(transports.size(), 1u);
    std::vector<std::string> firstThree;
    for (const auto& envelope : transports[0]->sentEnvelopes()) {
        if (firstThree.size() == 3) {
            break;
        }
        if (envelope.payloadAs<LiveWire::SessionHello>()) {
            firstThree.push_back("hello");
        } else if (envelope.payloadAs<LiveWire::AuthChallenge>()) {
            firstThree.push_back("challenge");
        } else if (envelope.payloadAs<LiveWire::LinkProbe>()) {
            firstThree.push_back("probe");
        } else {
            firstThree.push_back("other");
        }
    }
    EXPECT_THAT(firstThree, ElementsAre("hello", "challenge", "probe"));
    EXPECT_THAT(provenDevices(*a.engine), ElementsAre("device-b"));
}

TEST_F(Scenario, AClosedRoomIsReopenedWithADoublingBackOffUntilAFinalClose) {
    service->roomsOpen = false;
    ScenarioDevice& a = device("a");
    a.engine->join("conversation", "note");
    runtime->advance(35'000);
    EXPECT_THAT(a.timesOf("room closed 1006"), ElementsAre(0, 500, 1500, 3500, 7500, 15500, 23500, 31500));

    service->roomsOpen = true;
    runtime->advance(8000);
    EXPECT_EQ(a.logged.back(), "room open, 0 listening");
    service->closeAllRooms(RoomEvent::closeExpired);
    runtime->advance(60'000);
    EXPECT_THAT(a.timesOf("room closed 4410"), ElementsAre(43000));
    EXPECT_EQ(std::ranges::count(a.logged, "room open, 0 listening"), 1);
}

// Frames vanish between the two: the first device in order restarts ICE after the heartbeat is
// lost, and the link carries frames again once the path is back.
TEST_F(Scenario, ALostHeartbeatRestartsIceAndTheLinkCarriesOn) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    allJoin({"a", "b"}, 100);
    runtime->advance(3000);
    ASSERT_THAT(provenDevices(*a.engine), ElementsAre("device-b"));

    network->cut("device-a", "device-b");
    runtime->advance(8000);
    EXPECT_TRUE(a.logs("no heartbeat from device-b"));
    EXPECT_TRUE(a.logs("restarting ICE to device-b"));
    EXPECT_TRUE(b.logs("restarting ICE for device-a"));
    EXPECT_TRUE(a.logs("restart answer applied"));

    network->cut("device-a", "device-b", false);
    runtime->advance(4000);
    EXPECT_TRUE(a.logs("link to device-b carrying frames again"));
    EXPECT_THAT(provenDevices(*a.engine), ElementsAre("device-b"));
    EXPECT_EQ(network->madeBy("device-a").size(), 1u);
}

// When the restart does not bring the peer back, the next lost heartbeat rebuilds the link on both
// sides: the first in order offers anew, the other's request to do so finds the new link made, and
// the new link proves itself again.
TEST_F(Scenario, ARestartThatDoesNotHelpIsFollowedByARebuild) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    allJoin({"a", "b"}, 100);
    runtime->advance(3000);
    network->cut("device-a", "device-b");
    runtime->advance(16'000);
    EXPECT_LT(b.positionOf("asking device-a to restart ICE"),
              b.positionOf("rebuilding the link to device-a"));
    EXPECT_TRUE(a.logs("rebuilding the link to device-b"));
    EXPECT_FALSE(a.logs("device-b asked for a rebuild"));
    network->cut("device-a", "device-b", false);
    runtime->advance(5000);
    EXPECT_THAT(provenDevices(*a.engine), ElementsAre("device-b"));
    EXPECT_THAT(provenDevices(*b.engine), ElementsAre("device-a"));
    EXPECT_EQ(network->madeBy("device-a").size(), 2u);
}

// A stopped process hears nothing and its link stays open on its side. The first in order restarts ICE
// and then rebuilds the link; once the stopped peer goes on, it answers the restart, too late, on the
// link it still has, and then the rebuilt link's offer. Only the second answer fits the rebuilt link,
// and both prove each other again at once, without waiting for a channel that would never open.
TEST_F(Scenario, AStoppedPeerThatGoesOnAnswersTheRebuiltLinkAndBothProveEachOtherAgain) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    allJoin({"a", "b"}, 100);
    runtime->advance(3000);
    ASSERT_THAT(provenDevices(*b.engine), ElementsAre("device-a"));

    processes["b"]->pause();
    network->cut("device-a", "device-b");
    runtime->advance(17'000);
    ASSERT_LT(a.positionOf("restarting ICE to device-b"), a.positionOf("rebuilding the link to device-b"));
    ASSERT_TRUE(a.logs("rebuilding the link to device-b"));

    network->cut("device-a", "device-b", false);
    processes["b"]->resume();
    // The host's push for the signals that waited.
    b.engine->nudged("session-1", "device-a");
    runtime->advance(10'000);
    EXPECT_TRUE(b.logs("restarting ICE for device-a"));
    EXPECT_TRUE(b.logs("replacing the link to device-a"));
    EXPECT_THAT(provenDevices(*a.engine), ElementsAre("device-b"));
    EXPECT_THAT(provenDevices(*b.engine), ElementsAre("device-a"));
    EXPECT_EQ(network->madeBy("device-a").size(), 2u);
}

// The goodbye waits in the service; the host's nudge makes the peer look at once.
TEST_F(Scenario, LeavingTheSessionTellsThePeerGoodbye) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    allJoin({"a", "b"}, 100);
    runtime->advance(3000);
    a.engine->join("conversation", "");
    runtime->drain();
    b.engine->nudged("session-1", "device-a");
    runtime->advance(10);
    EXPECT_TRUE(b.logs("nudged by device-a"));
    EXPECT_TRUE(b.logs("peer device-a left"));
    EXPECT_THAT(provenDevices(*b.engine), IsEmpty());
}

// Whatever version the two agree on, every operation lands on the other canvas; glitter colours
// need version 4.
TEST_F(Scenario, EveryLiveOperationLandsInEveryAgreedVersion) {
    for (const uint32_t version : {5u, 4u, 3u}) {
        SCOPED_TRACE(version);
        devices.clear();
        ScenarioDevice& a = device("a" + std::to_string(version), {version});
        ScenarioDevice& b = device("b" + std::to_string(version));
        const std::string note = "note-" + std::to_string(version);
        a.engine->join("conversation", note);
        runtime->advance(100);
        b.engine->join("conversation", note);
        runtime->advance(3000);
        ASSERT_EQ(provenDevices(*b.engine).size(), 1u);
        std::vector<IncomingLiveComment> comments;
        const auto listening = runtime->start([](AsyncStream<IncomingLiveComment> stream,
                                                 std::vector<IncomingLiveComment>& into) -> Task<void> {
            while (auto comment = co_await stream.next()) {
                into.push_back(std::move(*comment));
            }
        }(b.engine->incomingCommentsStream(), comments));

        a.engine->sendStroke(penStrokeBegin("plain"));
        a.engine->sendStroke(LiveStrokeOperation::End{"plain"});
        a.engine->sendStroke(LiveStrokeOperation::Begin{.strokeId = "glitter",
                                                        .tool = DrawingTool::glitter,
                                                        .colorARGB = 0xff102030,
                                                        .width = 4,
                                                        .points = {{.x = 0.5f, .y = 0.5f}},
                                                        .brushVersion = 2,
                                                        .glitterColors = {0xff102030, 0xffffffff}});
        a.engine->sendStroke(LiveStrokeOperation::End{"glitter"});
        a.engine->placeSticker(
            {.stickerId = "sticker", .imageId = "image", .center = {.x = 0.5f, .y = 0.5f}, .width = 0.2f},
            std::vector<uint8_t>(100, 1));
        a.engine->shareStyle(*StyleEdit::make("edit", a.member().userId, a.deviceId(), "plain", 0xff00ff00));
        const auto filling = runtime->start(a.engine->shareFill(*Fill::make(
            "fill", a.member().userId, a.deviceId(), 8, 8, 1, 0xff0000ff, std::vector<uint8_t>(8, 0xff))));
        a.engine->sendComment("comment", "hello", 1000, std::nullopt);
        runtime->advance(200);

        std::set<std::string> landed;
        for (const Mark& mark : b.engine->currentCanvas().completedMarks()) {
            landed.insert(mark.id());
        }
        for (const Sticker& sticker : b.engine->currentCanvas().stickers()) {
            landed.insert(sticker.stickerID);
        }
        std::set<std::string> expected{"plain", "sticker", "edit", "fill"};
        if (version >= 4) {
            expected.insert("glitter");
        }
        EXPECT_EQ(landed, expected);
        ASSERT_EQ(comments.size(), 1u);
        EXPECT_EQ(comments[0].body, "hello");
        listening->cancel();
    }
}

// A device that forges its answers is refused by its peer, while its own check of the peer holds.
TEST_F(Scenario, AForgedAnswerIsRefusedByThePeer) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    a.engine->setDiagnosticSwitches(true, false);
    allJoin({"a", "b"}, 100);
    runtime->advance(3000);
    EXPECT_TRUE(b.logs("device-a refused: invalidSignature"));
    EXPECT_EQ(b.engine->currentDiagnostics().failure, LiveFailure::peerRefused);
    EXPECT_TRUE(a.logs("device-b proved itself"));
}

// The same signals reach each device by the room and again by the sync: each is applied once.
TEST_F(Scenario, SignalsArrivingByBothPathsAreAppliedOnce) {
    service->roomSignalsStored = true;
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    allJoin({"a", "b"}, 100);
    runtime->advance(3000);
    a.engine->nudged("session-1", "device-b");
    b.engine->nudged("session-1", "device-a");
    runtime->advance(3000);
    EXPECT_EQ(std::ranges::count(b.logged, "answer from device-a applied"), 1);
    EXPECT_EQ(std::ranges::count(a.logged, "description to device-b carried 0 candidates, 1 follow"), 1);
    EXPECT_THAT(provenDevices(*a.engine), ElementsAre("device-b"));
    EXPECT_EQ(network->madeBy("device-a").size(), 1u);
}

// Alone in its session, a device polls once a minute and gives up when nobody came.
TEST_F(Scenario, ADeviceAloneGivesUpAfterAMinute) {
    service->roomsOpen = false;
    ScenarioDevice& a = device("a");
    a.engine->join("conversation", "note");
    runtime->advance(59'999);
    EXPECT_EQ(a.signaling->syncCalls, 1);
    runtime->advance(1);
    EXPECT_EQ(a.signaling->syncCalls, 2);
    EXPECT_THAT(a.timesOf("nobody joined"), ElementsAre(60'000));
    EXPECT_EQ(a.engine->currentDiagnostics().failure, LiveFailure::peerNeverJoined);
    runtime->advance(1000);
    EXPECT_THAT(a.timesOf("trying again"), ElementsAre(61'000));
}

} // namespace
