#pragma once

#include <QRectF>
#include <QSizeF>

namespace orvi {

// Where a picture of `picture`'s size is drawn in `room`: scaled, its proportions kept, to fit inside
// it (Qt::KeepAspectRatio) or to cover it (Qt::KeepAspectRatioByExpanding), and centred on it.
QRectF centredPicture(QSizeF picture, const QRectF& room, Qt::AspectRatioMode mode);

} // namespace orvi
