#pragma once

#include <QPainterPath>
#include <QPixmap>
#include <QRectF>

namespace orvi {

// A rounded rectangle whose corners ease into the straight edges (no sudden change of curvature), as
// phone interfaces draw them. A radius of half the shorter side or more gives a capsule.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

// A rectangle with fully rounded ends.
QPainterPath capsule(const QRectF& rect);

// What `widget` and its children paint, on a transparent ground: unlike QWidget::grab(), no window
// background fills what they leave unpainted, also for a widget that was never shown.
QPixmap paintedPicture(QWidget& widget);

} // namespace orvi
