#pragma once

#include "Orvi/Domain/Route.h"

class QWidget;

namespace orvi {

class AppContainer;
class AppCoordinator;

// The join screen of a live invitation, which replaces its own route by the invited note's; the
// route's placeholder without the invitation signalling. Main thread.
QWidget* liveInviteDestination(AppContainer& container, const Route::LiveInvite& route,
                               AppCoordinator& coordinator);
// The developer screen of the live links in a developer build; the route's placeholder otherwise.
QWidget* liveDiagnosticDestination(AppContainer& container, AppCoordinator& coordinator);

} // namespace orvi
