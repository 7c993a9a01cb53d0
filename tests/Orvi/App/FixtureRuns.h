#pragma once

#include "Orvi/App/LaunchConfiguration.h"

#include <vector>

namespace orvi::testing {

// The fixture identity, enrolled.
inline SessionState fixtureEnrolled() {
    return SessionState::Enrolled{EntityID<AccountKind>(FixtureIdentity::userID())};
}

// A UI-test run over a fixture session of `state`, which opens `routes` once enrolled.
inline LaunchConfiguration fixtureRun(SessionState state, std::vector<Route> routes = {}) {
    LaunchConfiguration launch;
    launch.mode = LaunchConfiguration::Mode::uiTest;
    launch.fixtureSession = std::move(state);
    launch.fixtureRoutes = std::move(routes);
    return launch;
}

} // namespace orvi::testing
