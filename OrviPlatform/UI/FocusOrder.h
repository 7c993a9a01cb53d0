#pragma once

#include <vector>

class QWidget;

namespace orvi::desktop {

// The keyboard's way through a window: the widgets Tab stops at, in reading order (rows from top to
// bottom, each row from left to right), the way a person reads the screen rather than the order the
// widgets were made in. A scrolling list is read whole where it stands, its stops in the order of
// their places within it. A stop takes Tab focus (or, not being a button, offers assistive technologies
// a press action: a card, a row), is enabled, shown and at least partly on screen (or in a list that
// scrolls to it), and not hidden from assistive technologies; while an overlay (an alert, a sheet) is shown
// only its own widgets are stops. Main thread.
std::vector<QWidget*> tabStops(QWidget* window);

// Moves the focus to the stop after (or before) the focused one, round the end; false when the
// window has no stop.
bool moveFocus(QWidget* window, bool forward);

} // namespace orvi::desktop
