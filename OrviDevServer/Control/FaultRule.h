#pragma once

#include "OrviCore/Support/RawValues.h"
#include "OrviDevServer/Routing/PathPattern.h"

#include <array>
#include <string_view>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvi::devserver {

// A fault the control has the server play on the next `remaining` requests that match.
struct FaultRule {
    enum class Phase { beforeHandling, afterCommit };
    enum class Action {
        status,   // answer `status` (and `code`) in place of the real answer
        delay,    // wait `delayMilliseconds`
        hold,     // wait until the control releases the rule
        drop,     // close the connection without an answer
        truncate, // announce the whole answer but send only `keptBytes` of its body
    };
    struct Hit {
        std::string method;
        std::string path;
        int64_t at = 0;
    };

    std::string id;
    std::optional<std::string> method; // none matches every method
    PathPattern path;
    Phase phase = Phase::beforeHandling;
    Action action = Action::status;
    int64_t remaining = 1;
    int status = 503;
    std::optional<std::string> code;
    int64_t delayMilliseconds = 0;
    int64_t keptBytes = 0;
    std::vector<Hit> hits;

    bool matches(const std::string& requestMethod, const std::vector<std::string>& requestPath) const {
        return remaining > 0 && (!method || *method == requestMethod) && path.matches(requestPath);
    }
};

} // namespace orvi::devserver

namespace orvi {

template <> struct RawValues<devserver::FaultRule::Phase> {
    static constexpr std::array<std::string_view, 2> values = {"BEFORE", "AFTER"};
};
template <> struct RawValues<devserver::FaultRule::Action> {
    static constexpr std::array<std::string_view, 5> values = {"STATUS", "DELAY", "HOLD", "DROP", "TRUNCATE"};
};

} // namespace orvi
