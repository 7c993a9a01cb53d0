#pragma once

#include "Orvi/Domain/Route.h"

class QWidget;

namespace orvi {

class AppContainer;
class AppCoordinator;

// The note-history route: the history screen over the container's history reads, with back, edit
// (counted, then the note replaces the history under its handed-off picture) and the hand-off
// reaching the coordinator; without history reads the single-note viewer. Main thread.
QWidget* historyDestination(AppContainer& container, const Route::NoteHistory& route,
                            AppCoordinator& coordinator);

} // namespace orvi
