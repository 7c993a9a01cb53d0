#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The STUN and TURN servers a live session or invitation is to use, and until when.
namespace orvi::api {

struct IceServerDTO {
    std::vector<std::string> urls{};
    std::optional<std::string> username{};
    std::optional<std::string> credential{};

    friend bool operator==(const IceServerDTO&, const IceServerDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("urls", self.urls, {});
        visit("username", self.username);
        visit("credential", self.credential);
    }
};

struct IceConfigurationDTO {
    std::string sessionId{};
    std::vector<IceServerDTO> iceServers{};
    int64_t expiresAt = 0;

    friend bool operator==(const IceConfigurationDTO&, const IceConfigurationDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("sessionId", self.sessionId);
        visit("iceServers", self.iceServers, {});
        visit("expiresAt", self.expiresAt);
    }
};

struct LiveInviteIceDTO {
    std::string inviteId{};
    std::vector<IceServerDTO> iceServers{};
    int64_t expiresAt = 0;

    friend bool operator==(const LiveInviteIceDTO&, const LiveInviteIceDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("inviteId", self.inviteId);
        visit("iceServers", self.iceServers, {});
        visit("expiresAt", self.expiresAt);
    }
};

} // namespace orvi::api
