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

} // namespace
