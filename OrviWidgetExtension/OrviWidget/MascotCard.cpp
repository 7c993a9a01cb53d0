#include "OrviWidgetExtension/OrviWidget/MascotCard.h"

#include "OrviWidgetExtension/OrviWidget/WidgetFont.h"
#include "OrviWidgetExtension/OrviWidget/WidgetPicture.h"
#include "OrviWidgetExtension/OrviWidget/WidgetStrings.h"

#include <QFontMetricsF>
#include <QPainter>

namespace orvi {

namespace {

constexpr qreal padding = 12;
constexpr qreal cardSpacing = 8;
constexpr qreal mascotSide = 72;

} // namespace

void MascotCard::paint(QPainter& painter, const QRectF& area) const {
    const QRectF room = area.adjusted(padding, padding, -padding, -padding);
    const std::optional<WidgetPicture> picture = WidgetPicture::resource((mascot + ".webp").toStdString());
    const QSizeF mascotSize =
        picture ? QSizeF(picture->image.size()).scaled(QSizeF(mascotSide, mascotSide), Qt::KeepAspectRatio)
                : QSizeF();
    const QFont font = widgetFont(13, QFont::DemiBold);
    const QString words = accessibilityLabel();
    const QRectF textBounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, room.width(), 1e6),
                                                               Qt::AlignHCenter | Qt::TextWordWrap, words);
    const qreal height = (picture ? mascotSize.height() + cardSpacing : 0) + textBounds.height();
    qreal top = room.center().y() - height / 2;
    if (picture) {
        painter.drawImage(QRectF(QPointF(room.center().x() - mascotSize.width() / 2, top), mascotSize),
                          picture->image);
        top += mascotSize.height() + cardSpacing;
    }
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(room.left(), top, room.width(), textBounds.height()),
                     Qt::AlignHCenter | Qt::TextWordWrap, words);
}

QString MascotCard::accessibilityLabel() const {
    return WidgetStrings::shared().text(text);
}

} // namespace orvi
