#pragma once

#include "OrviLive/LiveLinks.h"
#include "tests/OrviLive/Support/FakeSignaling.h"
#include "tests/OrviLive/Support/FakeSignalingService.h"
#include "tests/OrviLive/Support/LogTimes.h"
#include "tests/OrviLive/Support/TestPeerSigner.h"

#include <algorithm>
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
