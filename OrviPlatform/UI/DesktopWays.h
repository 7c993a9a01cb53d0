#pragma once

#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace orvi {

// The desktop's ways to what a phone reaches by a gesture, the same on every screen:
// - Escape goes back or closes: the frontmost shown widget of the window that takes Escape runs it
//   (one given `onEscape`, one whose accessibility actions include the escape gesture, a sheet or a
//   cover, which it dismisses, or an alert, which it cancels); one that declines passes it on to the
//   widget behind it.
// - Ctrl+Z and Ctrl+Shift+Z (and the desktop's own undo and redo keys) undo and redo on the frontmost
//   shown widget given `onUndoRedo`; a text field with the focus keeps them for its own text.
// - A right-click, or the Menu key or Shift+F10, on a widget that offers named actions to assistive
//   technologies (a card's history, choosing it to delete, a tile's pin, …) opens a menu of exactly
//   those actions, moved inside the window where it would run past an edge.
// - Return in a text box given `sendOnReturn` sends; Shift+Return still starts a new line.
// - Tab and Shift+Tab move the focus through the window's controls in reading order (see FocusOrder.h),
//   never typed into a text box; Return, like Space, presses the focused button (or a focused
//   widget's press action), and in an alert its default answer: its first plain button, else its
//   cancel button.
// - An icon button (no text, nothing inside) without a tooltip of its own shows its accessible name as one.
// Frontmost: of two widgets, a child is in front of its parent and a later sibling in front of an
// earlier one (Qt's stacking order). Keys reach these ways only when no widget on the way from the
// focus to the window has taken them. Main thread.
namespace desktop {

// Turns the ways on for the application; every call below does it too. Calling it again does nothing.
void install();

// Escape on `widget`, replacing any it had: `action` says whether it took the key.
void onEscape(QWidget* widget, std::function<bool()> action);
void onUndoRedo(QWidget* widget, std::function<void()> undo, std::function<void()> redo);
void sendOnReturn(QWidget* textBox, std::function<void()> send);

// What Escape, undo and redo do in `window` now, as if the key had reached it; false when nothing
// took it.
bool escape(QWidget* window);
bool undo(QWidget* window);
// Return where nothing focused took it: the frontmost alert's default answer.
bool pressDefault(QWidget* window);
bool redo(QWidget* window);

// The action names of `widget` that its right-click menu offers, in order.
QStringList menuActions(QWidget* widget);
// The right-click menu open now, if any.
QMenu* openMenu();
inline const QString menuIdentifier = QStringLiteral("context-menu");
// The look of every menu the app and its companions open: the app's dark surface and text.
QString menuStyleSheet();

} // namespace desktop

} // namespace orvi
