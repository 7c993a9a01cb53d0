#pragma once

#include "OrviLive/LiveLinks.h"
#include "tests/OrviLive/Support/FakeSignaling.h"
#include "tests/OrviLive/Support/FakeSignalingService.h"
#include "tests/OrviLive/Support/FakeTransportNetwork.h"
#include "tests/OrviLive/Support/LogTimes.h"
#include "tests/OrviLive/Support/TestPeerSigner.h"
#include "tests/OrviLive/Support/VirtualRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One device of a scenario: its engine with its own signer, signalling view and log.
struct ScenarioDevice {
    // A device known to `service`, signalling through it as itself.
    ScenarioDevice(std::string deviceName, const std::shared_ptr<FakeSignalingService>& service)
        : name(std::move(deviceName)) {
        signaling->service = service;
        signaling->self = member();
        invites->service = service;
        invites->self = member();
        service->registerDevice(member());
    }

    std::string name;
    std::shared_ptr<TestPeerSigner> signer = std::make_shared<TestPeerSigner>();
    std::shared_ptr<FakeSignaling> signaling = std::make_shared<FakeSignaling>();
    std::shared_ptr<FakeInviteSignaling> invites = std::make_shared<FakeInviteSignaling>();
    std::vector<std::string> logged;
    std::vector<int64_t> loggedAt; // the monotonic time of each line
    std::unique_ptr<orvi::LiveLinks> engine;

    std::string deviceId() const { return "device-" + name; }
    orvi::LiveMember member() const { return {"user-" + name, deviceId(), signer->key.spki()}; }
    bool logs(const std::string& line) const { return std::ranges::find(logged, line) != logged.end(); }
    std::vector<int64_t> timesOf(const std::string& line) const { return logTimes(logged, loggedAt, line); }
    // The position of the first line equal to `line`, or the number of lines when there is none.
    size_t positionOf(const std::string& line) const {
        return static_cast<size_t>(std::ranges::find(logged, line) - logged.begin());
    }
};

// Several engines on one virtual clock, one fake signalling service and one fake network.
class Scenario : public ::testing::Test {
  protected:
    std::shared_ptr<VirtualRuntime> runtime = std::make_shared<VirtualRuntime>();
    std::shared_ptr<FakeSignalingService> service = std::make_shared<FakeSignalingService>(runtime);
    std::shared_ptr<FakeTransportNetwork> network = std::make_shared<FakeTransportNetwork>(runtime);
    std::map<std::string, std::unique_ptr<ScenarioDevice>> devices;

    void SetUp() override { service->roomsOpen = true; }

    ScenarioDevice& device(const std::string& name, std::vector<uint32_t> versions = {5, 4, 3}) {
        auto& slot = devices[name];
        if (!slot) {
            slot = std::make_unique<ScenarioDevice>(name, service);
            ScenarioDevice& made = *slot;
            made.engine = std::make_unique<orvi::LiveLinks>(
                orvi::LiveLinks::Me{.deviceId = made.deviceId(), .userId = "user-" + name}, made.signaling,
                made.signer, made.invites, network->factory(made.deviceId()), orvi::LiveTiming::standard(),
                [](std::string) -> orvi::Task<bool> { co_return true; },
                [](const std::string&, const std::string&) { return false; }, std::move(versions), runtime,
                [&made, this](std::string_view line) {
                    made.logged.emplace_back(line);
                    made.loggedAt.push_back(runtime->monotonicMillis());
                });
        }
        return *slot;
    }

    void TearDown() override {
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
