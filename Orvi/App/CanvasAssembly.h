#pragma once

#include "Orvi/App/Route.h"
#include "Orvi/Canvas/CanvasTarget.h"

#include <optional>

class QWidget;

namespace orvi {

class AppContainer;
class AppCoordinator;

// The drawing screen of the draft, peer-draft, note and note-comments routes: its author, a new
// model over the container's services for the target, a new colour book, and actions that reach
// the coordinator, which do nothing without one. A paper start goes to the screen only; a camera or
// library start to the model as well. Main thread.
QWidget* canvasDestination(AppContainer& container, CanvasTarget target, std::optional<NewNoteStart> start,
                           AppCoordinator* coordinator, bool opensWithComments);

} // namespace orvi
