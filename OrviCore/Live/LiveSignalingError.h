#pragma once

#include <optional>
#include <string>
#include <variant>

namespace orvi {

// The one failure of every asynchronous signalling and invitation operation.
struct LiveSignalingError {
    // The service answered with an error status and, when it gave one, its code.
    struct Service {
        int status = 0;
        std::optional<std::string> code;
        friend bool operator==(const Service&, const Service&) = default;
    };
    struct Offline {
        friend bool operator==(const Offline&, const Offline&) = default;
    };
    // The session or resource does not exist.
    struct NotFound {
        friend bool operator==(const NotFound&, const NotFound&) = default;
    };
    // The account must sign in again.
    struct SignedOut {
        friend bool operator==(const SignedOut&, const SignedOut&) = default;
    };
    // Anything else, an unreadable answer included.
    struct Other {
        friend bool operator==(const Other&, const Other&) = default;
    };

    std::variant<Service, Offline, NotFound, SignedOut, Other> value;

    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    friend bool operator==(const LiveSignalingError&, const LiveSignalingError&) = default;
};

} // namespace orvi
