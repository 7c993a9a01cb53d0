#include "tests/OrviLive/Support/LiveLinksTesting.h"
#include "tests/OrviLive/WebRTC/LiveLinksOverWebRTC.h"
#include "tests/OrviLive/WebRTC/LoopbackOnly.h"
#include "tests/OrviLive/WebRTC/TestTurnServer.h"

#include <gmock/gmock.h>

using namespace orvi;
using ::testing::ElementsAre;

namespace {

// Relay-only links through a TURN server of the test's own.
class LiveLinksOverRelay : public LiveLinksOverWebRTC {
  protected:
    TestTurnServer turn;

    void SetUp() override { ASSERT_TRUE(turn.ready()); }
    // The links close while their server still runs.
    void TearDown() override { endEngines(); }

    void bothStartRelayOnly(ScenarioDevice& a, ScenarioDevice& b) {
        for (ScenarioDevice* device : {&a, &b}) {
            onEngines([&] {
                device->engine->view("note");
                device->engine->startDiagnosticSession("conversation", "note", std::nullopt, true);
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // No log line may hold the credential the links were given.
    void expectNoCredentialLogged(const LiveIceServer& server) {
        for (const auto& [name, device] : devices) {
            for (const auto& line : onEngines([&] { return device->logged; })) {
                EXPECT_EQ(line.find(*server.credential), std::string::npos) << line;
                EXPECT_EQ(line.find(*server.username), std::string::npos) << line;
            }
        }
    }
};

} // namespace

TEST_F(LiveLinksOverRelay, RelayOnlyLinksGoThroughTheServerAndLingerAsRelayedOnes) {
    const LiveIceServer server = turn.server();
    service->iceServers = {server};
    LiveTiming timing = LiveTiming::standard();
    timing.relayedLinger = 300;
    timing.lingerCheck = 50;
    ScenarioDevice& a = device("a", timing);
    ScenarioDevice& b = device("b", timing);
    bothStartRelayOnly(a, b);
    bothProven(a, b);
    ASSERT_TRUE(eventually([&] { return a.engine->currentDiagnostics().selectedPath.has_value(); }));
    EXPECT_EQ(onEngines([&] { return a.engine->currentDiagnostics().selectedPath; }), "relay -> relay");
    const auto description = onEngines(
        [&] { return LiveLinksTesting::link(*a.engine, "device-b")->transport->localDescription(); });
    ASSERT_TRUE(description);
    EXPECT_NE(description->sdp.find("typ relay"), std::string::npos);
    EXPECT_EQ(description->sdp.find("typ host"), std::string::npos);
    expectLoopbackOnly(description->sdp);

    // Leaving the note lingers for the relayed time, not the two minutes of a direct path.
    onEngines([&] { a.engine->leave("note", true); });
    EXPECT_TRUE(eventually([&] { return a.logs("the connection's linger is over"); }));
    expectNoCredentialLogged(server);
}

TEST_F(LiveLinksOverRelay, AServerThatRefusesTheCredentialIsListedUnreachable) {
    const LiveIceServer server = turn.server(false);
    service->iceServers = {server};
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    bothStartRelayOnly(a, b);
    const std::string address = server.urls[0].substr(0, server.urls[0].find('?'));
    ASSERT_TRUE(eventually([&] { return !a.engine->currentDiagnostics().unreachableServers.empty(); }));
    EXPECT_THAT(onEngines([&] { return a.engine->currentDiagnostics().unreachableServers; }),
                ElementsAre(address));
    EXPECT_TRUE(onEngines([&] { return a.engine->provenPeers().empty(); }));
    expectNoCredentialLogged(server);
}
