#pragma once

#include <QMarginsF>

namespace orvi {

// The safe-area insets of the active window, for full-screen layouts that have no geometry of their
// own to ask yet; zero on every edge while no window of the app is active. Main thread; never waits.
QMarginsF keyWindowSafeAreaInsets();

} // namespace orvi
