#pragma once

#include "Orvi/Domain/Route.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvi {

// What the scanned texts mean: the first invitation link accepted becomes the one route, every
// other text is rejected, and a text repeated straight after its rejection is nothing new (only
// the last rejected text is remembered).
struct ScanGate {
    struct Accepted {
        Route route;
    };
    struct Rejected {};
    struct Nothing {};
    using Outcome = std::variant<Accepted, Rejected, Nothing>;

    std::string inviteHost;
    std::optional<Route> accepted;
    std::optional<std::string> rejected;

    explicit ScanGate(std::string host) : inviteHost(std::move(host)) {}

    Outcome consider(std::string_view text);
};

} // namespace orvi
