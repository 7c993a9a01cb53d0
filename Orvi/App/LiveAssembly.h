#pragma once

#include "Orvi/App/Route.h"

class QWidget;

namespace orvi {

class AppContainer;
class AppCoordinator;

// The join screen of a live invitation, which replaces its own route by the invited note's; the
// route's placeholder without the invitation signalling. Main thread.
QWidget* liveInviteDestination(AppContainer& container, const Route::LiveInvite& route,
                               AppCoordinator& coordinator);

} // namespace orvi
