#pragma once

class QWidget;

namespace orvi {

class AppContainer;
class AppCoordinator;

// The settings screen over the container's services, leaving through the coordinator. Main thread.
QWidget* settingsDestination(AppContainer& container, AppCoordinator& coordinator);
// The staff console over the container's source, with a new model each time; none without a source.
QWidget* adminDestination(AppContainer& container, AppCoordinator& coordinator);

} // namespace orvi
