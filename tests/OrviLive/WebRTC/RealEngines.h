#pragma once

#include "OrviLive/SystemLiveRuntime.h"
#include "OrviLive/WebRTC/WebRTCTransports.h"
#include "tests/OrviLive/Support/ScenarioDevice.h"

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Engines on the real runtime, each making real webrtcbin links on 127.0.0.1, signalling through the
// in-memory service. Engines are only touched on their executor, and go on it.
class RealEngines {
  public:
    std::shared_ptr<orvi::SystemLiveRuntime> runtime = std::make_shared<orvi::SystemLiveRuntime>();
    std::shared_ptr<FakeSignalingService> service = std::make_shared<FakeSignalingService>(runtime);
    std::map<std::string, std::unique_ptr<ScenarioDevice>> devices;

    RealEngines() {
        service->roomsOpen = true;
        service->iceServers = {}; // loopback needs no server
    }
    ~RealEngines() { endEngines(); }
    RealEngines(const RealEngines&) = delete;
    RealEngines& operator=(const RealEngines&) = delete;

    // Runs `work` on the engines' executor and waits for it.
    template <class Work> auto onEngines(Work work) {
        std::packaged_task<decltype(work())()> task(std::move(work));
        auto result = task.get_future();
        runtime->executor()->post([&task] { task(); });
        return result.get();
    }

    // Drops every engine, closing its links.
    void endEngines() {
        onEngines([&] {
            for (auto& [name, device] : devices) {
                device->engine.reset();
            }
        });
    }

    ScenarioDevice& device(const std::string& name, orvi::LiveTiming timing = orvi::LiveTiming::standard(),
                           std::shared_ptr<orvi::PeerTransportFactory> transports =
                               std::make_shared<orvi::WebRTCTransports>(true)) {
        auto& made = *(devices[name] = std::make_unique<ScenarioDevice>(name, service));
        onEngines([&] {
            made.engine = std::make_unique<orvi::LiveLinks>(
                orvi::LiveLinks::Me{.deviceId = made.deviceId(), .userId = "user-" + name}, made.signaling,
                made.signer, made.invites, transports, timing,
                [](std::string) -> orvi::Task<bool> { co_return true; },
                [](const std::string&, const std::string&) { return false; }, std::vector<uint32_t>{5, 4, 3},
                runtime, [&made](std::string_view line) { made.logged.emplace_back(line); });
        });
        return made;
    }

    // Polls `condition` on the executor until it holds or the patience runs out.
    template <class Condition> bool eventually(Condition condition) {
        using namespace std::chrono_literals;
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < until) {
            if (onEngines(condition)) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Both open the note, `b` a little later, so that `a` is there first and offers.
    void bothJoin(ScenarioDevice& a, ScenarioDevice& b) {
        onEngines([&] { a.engine->join("conversation", "note"); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        onEngines([&] { b.engine->join("conversation", "note"); });
    }

    static std::vector<std::string> provenIds(const orvi::LiveLinks& engine) {
        std::vector<std::string> ids;
        for (const auto& peer : engine.provenPeers()) {
            ids.push_back(peer.deviceId);
        }
        return ids;
    }
};
