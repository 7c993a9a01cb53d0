#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The admin console: the service's summary, the people list and the admin role.
namespace orvi::api {

struct UsageTotalsDTO {
    int64_t days = 0;
    int64_t sharingUsers = 0;
    int64_t sharingDevices = 0;
    int64_t android = 0;
    int64_t ios = 0;
    std::map<std::string, int64_t> counters{};

    friend bool operator==(const UsageTotalsDTO&, const UsageTotalsDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("days", self.days);
        visit("sharingUsers", self.sharingUsers);
        visit("sharingDevices", self.sharingDevices);
        visit("android", self.android);
        visit("ios", self.ios);
        visit("counters", self.counters);
    }
};

struct AdminSummaryDTO {
    std::string role{};
    int64_t users = 0;
    std::optional<UsageTotalsDTO> usage{};

    friend bool operator==(const AdminSummaryDTO&, const AdminSummaryDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("role", self.role);
        visit("users", self.users);
        visit("usage", self.usage);
    }
};

struct AdminUserDTO {
    std::string userId{};
    std::string displayName{};
    std::optional<std::string> email{};
    std::optional<std::string> role{};
    int64_t createdAt = 0;

    friend bool operator==(const AdminUserDTO&, const AdminUserDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("userId", self.userId);
        visit("displayName", self.displayName);
        visit("email", self.email);
        visit("role", self.role);
        visit("createdAt", self.createdAt);
    }
};

// One page of the people list; `nextCursor` asks for the following one and is absent on the last.
struct AdminUserPageDTO {
    std::vector<AdminUserDTO> users{};
    std::optional<std::string> nextCursor{};

    friend bool operator==(const AdminUserPageDTO&, const AdminUserPageDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("users", self.users);
        visit("nextCursor", self.nextCursor);
    }
};

struct SetAdminRequestDTO {
    static constexpr bool requestOnly = true;
    bool admin = false;

    friend bool operator==(const SetAdminRequestDTO&, const SetAdminRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("admin", self.admin);
    }
};

} // namespace orvi::api
