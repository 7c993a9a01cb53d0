#pragma once

#include "Orvi/Domain/Route.h"

class QWidget;

namespace orvi {

class AppContainer;
class AppCoordinator;

// The invitation routes' screens over the container's services, leaving through the coordinator;
// the route's placeholder where a service is missing. Main thread.
QWidget* inviteDestination(AppContainer& container, const Route::Invite& route, AppCoordinator& coordinator);
QWidget* invitePreviewDestination(AppContainer& container, const Route::InvitePreview& route,
                                  AppCoordinator& coordinator);
QWidget* joinPreviewDestination(AppContainer& container, const Route::JoinPreview& route,
                                AppCoordinator& coordinator);

} // namespace orvi
