#pragma once

#include <QRectF>
#include <QSizeF>

class QImage;
class QPainter;

namespace orvi {

// Where a picture of `picture`'s size is drawn in `room`: scaled, its proportions kept, to fit inside
// it (Qt::KeepAspectRatio) or to cover it (Qt::KeepAspectRatioByExpanding), and centred on it.
QRectF centredPicture(QSizeF picture, const QRectF& room, Qt::AspectRatioMode mode);

// Draws `picture` fitted inside `room` and centred, smoothly scaled, its corners rounded by `radius`
// points with smooth edges.
void paintFittedPicture(QPainter& painter, const QImage& picture, const QRectF& room, qreal radius);

} // namespace orvi
