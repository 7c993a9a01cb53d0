#pragma once

#include "OrviCore/Live/LiveSession.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvi {

// One event of a session's room connection; `closed` is always a connection's last.
struct RoomEvent {
    static constexpr int closeNormal = 1000;      // closed by this side
    static constexpr int closeAbnormal = 1006;    // dropped or failed without a code
    static constexpr int closeAuthExpired = 4401; // the room refused this device's authorisation
    static constexpr int closeReplaced = 4409;    // another connection of this device replaced this one
    static constexpr int closeExpired = 4410;     // the session has expired or is gone

    struct Present {
        std::vector<std::string> deviceIds;
        friend bool operator==(const Present&, const Present&) = default;
    };
    struct Arrived {
        LiveMember member;
        friend bool operator==(const Arrived&, const Arrived&) = default;
    };
    struct Left {
        std::string deviceId;
        bool clean = false;
        friend bool operator==(const Left&, const Left&) = default;
    };
    struct Received {
        Signal signal;
        friend bool operator==(const Received&, const Received&) = default;
    };
    // The room refused a message this device sent.
    struct Refused {
        std::string code;
        std::optional<std::string> toDeviceId;
        friend bool operator==(const Refused&, const Refused&) = default;
    };
    struct Closed {
        int code = closeNormal;
        friend bool operator==(const Closed&, const Closed&) = default;
    };

    std::variant<Present, Arrived, Left, Received, Refused, Closed> value;

    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    // After a final close the room must not be opened again; after any other the caller may reconnect.
    static constexpr bool isFinal(int code) { return code == closeReplaced || code == closeExpired; }

    friend bool operator==(const RoomEvent&, const RoomEvent&) = default;
};

} // namespace orvi
