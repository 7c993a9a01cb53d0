#pragma once

#include "Orvi/API/Bodies/Body.h"
#include "OrviDevServer/Control/FaultRule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bodies of the control endpoints, written and read by the same rules as the API's.
namespace orvi::devserver {

// POST control/faults: a rule for the next `count` requests whose method (any when absent) and
// path ("*" one segment, "**" any) match.
struct FaultRuleRequestDTO {
    static constexpr bool requestOnly = true;
    std::optional<std::string> method{};
    std::string path{};
    FaultRule::Phase phase = FaultRule::Phase::beforeHandling;
    FaultRule::Action action = FaultRule::Action::status;
    int64_t count = 1;
    std::optional<int64_t> status{};
    std::optional<std::string> code{};
    std::optional<int64_t> delayMilliseconds{};
    std::optional<int64_t> keptBytes{};

    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("method", self.method);
        visit("path", self.path);
        visit("phase", self.phase, FaultRule::Phase::beforeHandling);
        visit("action", self.action);
        visit("count", self.count, 1);
        visit("status", self.status);
        visit("code", self.code);
        visit("delayMilliseconds", self.delayMilliseconds);
        visit("keptBytes", self.keptBytes);
    }
};

struct FaultHitDTO {
    std::string method{};
    std::string path{};
    int64_t at = 0;

    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("method", self.method);
        visit("path", self.path);
        visit("at", self.at);
    }
};

// A rule as it stands: what is left of its count, what it holds and every request it met.
struct FaultRuleDTO {
    std::string id{};
    int64_t remaining = 0;
    int64_t held = 0;
    std::vector<FaultHitDTO> hits{};

    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("id", self.id);
        visit("remaining", self.remaining);
        visit("held", self.held);
        visit("hits", self.hits);
    }
};

// PUT control/clock and its answer: how far the server's clock runs ahead of the real one.
struct ClockOffsetDTO {
    int64_t offsetMilliseconds = 0;

    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("offsetMilliseconds", self.offsetMilliseconds);
    }
};

// POST control/revoke-device.
struct RevokeDeviceRequestDTO {
    static constexpr bool requestOnly = true;
    std::string deviceId{};

    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("deviceId", self.deviceId);
    }
};

// PUT control/staff-role: gives a user the console role "OWNER" or "ADMIN", or none; the only way
// anyone first becomes staff.
struct StaffRoleRequestDTO {
    static constexpr bool requestOnly = true;
    std::string userId{};
    std::optional<std::string> role{};

    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("userId", self.userId);
        visit("role", self.role);
    }
};

} // namespace orvi::devserver
