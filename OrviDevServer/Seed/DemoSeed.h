#pragma once

#include "OrviDevServer/ServerSettings.h"

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace orvi::devserver {

// `orvi-devserver seed`: two verified demo accounts, in the identity emulator and in the server's
// database, friends with a direct conversation and a group that the first owns. What exists already
// is kept as it is, so a second run changes nothing.
struct DemoSeed {
    struct Account {
        std::string email;
        std::string displayName;
        // The password of an account made by this run; none for one that existed.
        std::optional<std::string> password;
    };

    // The accounts as they now stand; the reason when the emulator or the database refused.
    static std::expected<std::vector<Account>, std::string> run(const ServerSettings& settings,
                                                                const std::optional<std::string>& password);
};

} // namespace orvi::devserver
