#pragma once

#include <QRect>

class QWidget;

namespace orvi {

// Where a menu of `menu`'s size, wanted at `menu`'s place, lies inside `area` (both global): pushed
// in from the right and left edges, and above `anchor` (or up to the bottom edge) when it would run
// past the bottom. An empty area leaves the menu where it is.
QRect keptInside(QRect menu, QRect area, QRect anchor = {});

// Where a menu opened from `widget` may lie: its window, as far as the window is on its screen.
// The window is the one area every display server lets us know; a menu past it may be cut there.
QRect menuArea(const QWidget* widget);

} // namespace orvi
