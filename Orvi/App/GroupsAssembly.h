#pragma once

#include "Orvi/Domain/Route.h"

class QWidget;

namespace orvi {

class AppContainer;
class AppCoordinator;

// The group routes' screens over the container's contacts service, leaving through the
// coordinator; the route's placeholder where a service is missing. Main thread.
QWidget* groupDestination(AppContainer& container, const Route::Group& route, AppCoordinator& coordinator);
QWidget* newGroupDestination(AppContainer& container, AppCoordinator& coordinator);

} // namespace orvi
