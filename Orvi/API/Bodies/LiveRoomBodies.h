#pragma once

#include "Orvi/API/Bodies/Body.h"
#include "Orvi/API/Bodies/LiveSessionBodies.h"

#include <optional>
#include <string>
#include <vector>

// The text frames of a live session's room. The server tells a device who is present, who joins and
// leaves, relays the signals sent to it and names those it refused; a device sends its signals as a
// `PostSignalRequestDTO`, the same three members as the posted signal.
namespace orvi::api {

struct LiveRoomFrameDTO {
    // "present", "joined", "left", "signal" or "refused".
    std::string event{};
    // present: the devices in the room.
    std::optional<std::vector<std::string>> deviceIds{};
    // joined: who joined.
    std::optional<LiveMemberDTO> member{};
    // left: the device that left, and whether it closed its socket.
    std::optional<std::string> deviceId{};
    std::optional<bool> clean{};
    // signal: the relayed message.
    std::optional<SignalDTO> signal{};
    // refused: the reason, and the device the refused message was for.
    std::optional<std::string> code{};
    std::optional<std::string> toDeviceId{};

    friend bool operator==(const LiveRoomFrameDTO&, const LiveRoomFrameDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("event", self.event);
        visit("deviceIds", self.deviceIds);
        visit("member", self.member);
        visit("deviceId", self.deviceId);
        visit("clean", self.clean);
        visit("signal", self.signal);
        visit("code", self.code);
        visit("toDeviceId", self.toDeviceId);
    }
};

} // namespace orvi::api
