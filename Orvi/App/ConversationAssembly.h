#pragma once

#include "Orvi/Domain/Route.h"

class QWidget;

namespace orvi {

class AppContainer;
class AppCoordinator;

// The conversation route: the conversation's screen and model over the container's conversation
// reads and new-note poster, opening routes and going back through the coordinator; the route's
// placeholder while the container has no reads. The menu joins when the container has one.
QWidget* conversationDestination(AppContainer& container, const Route::Conversation& route,
                                 AppCoordinator& coordinator);

} // namespace orvi
