#include "OrviCore/Live/LiveOperations.h"
#include "tests/OrviLive/Support/Scenario.h"

#include <gmock/gmock.h>

using namespace orvi;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

LiveStrokeOperation begin(const std::string& strokeId) {
    return LiveStrokeOperation::Begin{.strokeId = strokeId,
                                      .tool = DrawingTool::pen,
                                      .colorARGB = 0xff102030,
                                      .width = 4,
                                      .points = {{.x = 0.25f, .y = 0.5f}, {.x = 0.3f, .y = 0.5f}}};
}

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

    a.engine->sendStroke(begin("s1"));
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

// When the restart does not bring the peer back, the next lost heartbeat rebuilds the link, and the
// new link proves itself again.
TEST_F(Scenario, ARestartThatDoesNotHelpIsFollowedByARebuild) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    allJoin({"a", "b"}, 100);
    runtime->advance(3000);
    network->cut("device-a", "device-b");
    runtime->advance(16'000);
    EXPECT_LT(b.positionOf("asking device-a to restart ICE"),
              b.positionOf("rebuilding the link to device-a"));
    EXPECT_TRUE(b.logs("rebuilding the link to device-a"));
    EXPECT_TRUE(a.logs("device-b asked for a rebuild"));
    network->cut("device-a", "device-b", false);
    runtime->advance(5000);
    // The peer that asked waits for the first in order to offer again, after the arrival grace.
    EXPECT_TRUE(a.logs("offering to device-b, who has not offered"));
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

} // namespace
