#pragma once

#include <QColor>
#include <QtGlobal>

class QWidget;

namespace orvi {

// Fills the whole of `widget` in `fill`, its corners rounded by `radius` points in circular arcs; for
// the cards that paint themselves from their paint event.
void paintRoundedFill(QWidget& widget, qreal radius, const QColor& fill);

} // namespace orvi
