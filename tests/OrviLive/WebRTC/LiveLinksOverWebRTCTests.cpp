#include "OrviLive/SystemLiveRuntime.h"
#include "OrviLive/WebRTC/WebRTCTransports.h"
#include "tests/OrviLive/Support/Scenario.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace orvi;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

// Two engines on the real runtime, each making real webrtcbin links on 127.0.0.1, signalling through
// the in-memory service. Engines are only touched on their executor.
class LiveLinksOverWebRTC : public ::testing::Test {
  protected:
    std::shared_ptr<SystemLiveRuntime> runtime = std::make_shared<SystemLiveRuntime>();
    std::shared_ptr<FakeSignalingService> service = std::make_shared<FakeSignalingService>(runtime);
    std::map<std::string, std::unique_ptr<ScenarioDevice>> devices;

    // Runs `work` on the engines' executor and waits for it.
    template <class Work> auto onEngines(Work work) {
        std::packaged_task<decltype(work())()> task(std::move(work));
        auto result = task.get_future();
        runtime->executor()->post([&task] { task(); });
        return result.get();
    }

    void SetUp() override {
        service->roomsOpen = true;
        service->iceServers = {}; // loopback needs no server
    }

    // The engines' cancelled jobs unwind on the executor after the engines go, and still cancel their
    // timers: they must be done before the runtime goes.
    void TearDown() override {
        onEngines([&] {
            for (auto& [name, device] : devices) {
                device->engine.reset();
            }
        });
        for (int turn = 0; turn < 3; ++turn) {
            onEngines([] {});
        }
    }

    ScenarioDevice& device(const std::string& name) {
        auto& made = *(devices[name] = std::make_unique<ScenarioDevice>());
        made.name = name;
        made.signaling->service = service;
        made.signaling->self = made.member();
        made.invites->service = service;
        made.invites->self = made.member();
        service->registerDevice(made.member());
        onEngines([&] {
            made.engine = std::make_unique<LiveLinks>(
                LiveLinks::Me{.deviceId = made.deviceId(), .userId = "user-" + name}, made.signaling, made.signer,
                made.invites, std::make_shared<WebRTCTransports>(true), LiveTiming::standard(),
                [](std::string) -> Task<bool> { co_return true; },
                [](const std::string&, const std::string&) { return false; }, std::vector<uint32_t>{5, 4, 3},
                runtime, [&made](std::string_view line) { made.logged.emplace_back(line); });
        });
        return made;
    }

    // Polls `condition` on the executor until it holds or the patience runs out.
    template <class Condition> bool eventually(Condition condition) {
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < until) {
            if (onEngines(condition)) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    void bothJoin(ScenarioDevice& a, ScenarioDevice& b) {
        onEngines([&] { a.engine->join("conversation", "note"); });
        std::this_thread::sleep_for(100ms);
        onEngines([&] { b.engine->join("conversation", "note"); });
    }

    static bool logs(const ScenarioDevice& device, const std::string& line) {
        return std::ranges::find(device.logged, line) != device.logged.end();
    }

    static std::vector<std::string> proven(const LiveLinks& engine) {
        std::vector<std::string> ids;
        for (const auto& peer : engine.provenPeers()) {
            ids.push_back(peer.deviceId);
        }
        return ids;
    }
};

LiveStrokeOperation begin(const std::string& strokeId) {
    return LiveStrokeOperation::Begin{.strokeId = strokeId,
                                      .tool = DrawingTool::pen,
                                      .colorARGB = 0xff102030,
                                      .width = 4,
                                      .points = {{.x = 0.25f, .y = 0.5f}, {.x = 0.3f, .y = 0.5f}}};
}

} // namespace

TEST_F(LiveLinksOverWebRTC, TwoEnginesProveEachOtherAndDrawTogether) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    bothJoin(a, b);

    ASSERT_TRUE(eventually([&] { return proven(*a.engine).size() == 1 && proven(*b.engine).size() == 1; }))
        << ::testing::PrintToString(onEngines([&] { return b.logged; }));
    EXPECT_THAT(onEngines([&] { return proven(*a.engine); }), ElementsAre("device-b"));
    EXPECT_THAT(onEngines([&] { return proven(*b.engine); }), ElementsAre("device-a"));

    onEngines([&] {
        EXPECT_TRUE(a.engine->sendStroke(begin("s1")));
        EXPECT_TRUE(a.engine->sendStroke(LiveStrokeOperation::End{"s1"}));
        EXPECT_TRUE(b.engine->sendStroke(begin("s2")));
        EXPECT_TRUE(b.engine->sendStroke(LiveStrokeOperation::End{"s2"}));
    });
    for (auto [to, stroke, author] : {std::tuple{&b, "s1", "device-a"}, std::tuple{&a, "s2", "device-b"}}) {
        ASSERT_TRUE(eventually([&] { return to->engine->currentCanvas().completed().size() == 1; }));
        const auto completed = onEngines([&] { return to->engine->currentCanvas().completed(); });
        EXPECT_EQ(completed[0].strokeID, stroke);
        EXPECT_EQ(completed[0].authorDeviceID, author);
    }
}

// Whether the forger still sees the peer's proof before the refusal closes the link is a race here.
TEST_F(LiveLinksOverWebRTC, AForgedAnswerIsRefusedOverARealLink) {
    ScenarioDevice& a = device("a");
    ScenarioDevice& b = device("b");
    onEngines([&] { a.engine->setDiagnosticSwitches(true, false); });
    bothJoin(a, b);
    ASSERT_TRUE(eventually([&] { return logs(b, "device-a refused: invalidSignature"); }));
    EXPECT_EQ(onEngines([&] { return b.engine->currentDiagnostics().failure; }), LiveFailure::peerRefused);
}
