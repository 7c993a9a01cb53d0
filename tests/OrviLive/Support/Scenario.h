#pragma once

#include "OrviLive/LiveLinks.h"
#include "tests/OrviLive/Support/FakeTransportNetwork.h"
#include "tests/OrviLive/Support/PausableRuntime.h"
#include "tests/OrviLive/Support/ScenarioDevice.h"
#include "tests/OrviLive/Support/VirtualRuntime.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Several engines on one virtual clock, one fake signalling service and one fake network.
class Scenario : public ::testing::Test {
  protected:
    std::shared_ptr<VirtualRuntime> runtime = std::make_shared<VirtualRuntime>();
    std::shared_ptr<FakeSignalingService> service = std::make_shared<FakeSignalingService>(runtime);
    std::shared_ptr<FakeTransportNetwork> network = std::make_shared<FakeTransportNetwork>(runtime);
    std::map<std::string, std::unique_ptr<ScenarioDevice>> devices;
    // Each engine runs on its own view of the shared clock, which the test can stop and let go on as
    // a whole process is stopped and continued.
    std::map<std::string, std::shared_ptr<PausableRuntime>> processes;

    void SetUp() override { service->roomsOpen = true; }

    ScenarioDevice& device(const std::string& name, std::vector<uint32_t> versions = {5, 4, 3}) {
        auto& slot = devices[name];
        if (!slot) {
            slot = std::make_unique<ScenarioDevice>(name, service);
            ScenarioDevice& made = *slot;
            // Kept for the whole test: jobs of an engine that went may still wait on it.
            auto& process = processes[name];
            if (!process) {
                process = std::make_shared<PausableRuntime>(runtime);
            }
            made.engine = std::make_unique<orvi::LiveLinks>(
                orvi::LiveLinks::Me{.deviceId = made.deviceId(), .userId = "user-" + name}, made.signaling,
                made.signer, made.invites, network->factory(made.deviceId()), orvi::LiveTiming::standard(),
                [](std::string) -> orvi::Task<bool> { co_return true; },
                [](const std::string&, const std::string&) { return false; }, std::move(versions), process,
                [&made, this](std::string_view line) {
                    made.logged.emplace_back(line);
                    made.loggedAt.push_back(runtime->monotonicMillis());
                });
        }
        return *slot;
    }

    void TearDown() override {
        for (auto& [name, process] : processes) {
            process->resume();
        }
        for (auto& [name, device] : devices) {
            device->engine.reset();
        }
        runtime->drain();
    }

    // Each device opens the note, one after the other.
    void allJoin(const std::vector<std::string>& names, int64_t apart = 0) {
        for (const auto& name : names) {
            device(name).engine->join("conversation", "note");
            runtime->advance(apart);
        }
    }

    static std::vector<std::string> provenDevices(const orvi::LiveLinks& engine) {
        std::vector<std::string> proven;
        for (const auto& peer : engine.provenPeers()) {
            proven.push_back(peer.deviceId);
        }
        return proven;
    }
};
