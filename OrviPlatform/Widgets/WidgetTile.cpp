#include "OrviPlatform/Widgets/WidgetTile.h"

#include <QPainter>

namespace orvi::WidgetTile {

QPainterPath shape(QSizeF points) {
    QPainterPath tile;
    tile.addRoundedRect(QRectF(QPointF(), points), cornerRadius, cornerRadius);
    return tile;
}

QImage compose(const widgets::Entry& entry, widgets::Family family, qreal pixelRatio) {
    const QSize points = widgets::familySize(family);
    QImage tile((QSizeF(points) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    tile.setDevicePixelRatio(pixelRatio);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape(points));
    painter.fillRect(QRectF(QPointF(), QSizeF(points)), entry.containerBackground());
    painter.drawImage(QRectF(QPointF(), QSizeF(points)), entry.render(points, pixelRatio));
    return tile;
}

} // namespace orvi::WidgetTile
