#include "Orvi/DesignSystem/CentredPicture.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace orvi {

QRectF centredPicture(QSizeF picture, const QRectF& room, Qt::AspectRatioMode mode) {
    const QSizeF size = picture.scaled(room.size(), mode);
    return {room.center() - QPointF(size.width(), size.height()) / 2, size};
}

void paintFittedPicture(QPainter& painter, const QImage& picture, const QRectF& room, qreal radius) {
    const QRectF place = centredPicture(picture.size(), room, Qt::KeepAspectRatio);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(place, radius, radius);
    painter.setClipPath(corners, Qt::IntersectClip);
    painter.drawImage(place, picture);
    painter.restore();
}

} // namespace orvi
