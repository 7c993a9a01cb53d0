#include "Orvi/DesignSystem/CentredPicture.h"

namespace orvi {

QRectF centredPicture(QSizeF picture, const QRectF& room, Qt::AspectRatioMode mode) {
    const QSizeF size = picture.scaled(room.size(), mode);
    return {room.center() - QPointF(size.width(), size.height()) / 2, size};
}

} // namespace orvi
