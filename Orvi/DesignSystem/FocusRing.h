#pragma once

class QWidget;

namespace orvi {

// While a person works the app by keyboard, the focused control wears a ring in the accent colour
// around its own shape (a circle for a round control, the button's own corners for a button), so it
// can be seen where Tab went; a press of the mouse takes the ring away until the next key. Main thread.
namespace focusRing {

// Turns the rings on for the application; calling it again does nothing.
void install();

// The ring the focused widget wears now, if any (tests find it by `identifier` too).
QWidget* shown();
inline constexpr const char* identifier = "focus-ring";

} // namespace focusRing

} // namespace orvi
