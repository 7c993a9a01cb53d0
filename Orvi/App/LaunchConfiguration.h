#pragma once

#include "Orvi/Accounts/FixtureIdentity.h"
#include "Orvi/Accounts/SessionState.h"
#include "Orvi/Domain/AdminRole.h"
#include "Orvi/Domain/Route.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvi {

// How one run of the app is wired: the real services, or in-memory fixtures for UI tests and the
// design gallery. The shipped app always uses `current()`.
struct LaunchConfiguration {
    enum class Mode { standard, uiTest, designGallery };

    Mode mode = Mode::standard;
    std::optional<SessionState> fixtureSession; // present: the run uses fixtures
    std::vector<Route> fixtureRoutes;           // opened once the container is built, in order
    bool fixtureReauthenticate = false;
    bool fixtureKeepData = false;
    std::optional<std::string> fixtureGoogle;
    std::optional<std::string> fixtureApple;
    bool fixtureOffline = false;
    bool fixtureStorageOffline = false;
    bool fixtureLivePeer = false;
    bool fixtureNotifications = false;
    std::optional<AdminRole> fixtureAdmin;

    // The standard mode without fixtures.
    static const LaunchConfiguration& current();

    friend bool operator==(const LaunchConfiguration&, const LaunchConfiguration&) = default;
};

std::string_view rawValue(LaunchConfiguration::Mode mode);
std::optional<LaunchConfiguration::Mode> launchModeFromRaw(std::string_view raw);

} // namespace orvi

template <> struct std::hash<orvi::LaunchConfiguration::Mode> {
    std::size_t operator()(orvi::LaunchConfiguration::Mode mode) const noexcept {
        return std::hash<std::string_view>{}(orvi::rawValue(mode));
    }
};
