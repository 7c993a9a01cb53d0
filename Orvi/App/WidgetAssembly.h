#pragma once

#include "Orvi/Domain/Route.h"

class QWidget;

namespace orvi {

class AppContainer;
class AppCoordinator;

// The widget entry's screen over the container's widget-entry work, leaving through the coordinator;
// the route's placeholder where the container offers no such work. Main thread.
QWidget* widgetEntryDestination(AppContainer& container, const Route::WidgetEntry& route,
                                AppCoordinator& coordinator);

} // namespace orvi
