#include "OrviWidgetExtension/OrviWidget/StreakPill.h"

#include "OrviWidgetExtension/OrviWidget/WidgetFont.h"
#include "OrviWidgetExtension/OrviWidget/WidgetPicture.h"
#include "OrviWidgetExtension/OrviWidget/WidgetStrings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace orvi {

namespace {

constexpr qreal imageSide = 18;
constexpr qreal pillSpacing = 2;
constexpr qreal leading = 4;
constexpr qreal trailing = 8;
constexpr qreal vertical = 2;

QFont dayFont() {
    return widgetFont(13, QFont::Bold);
}

// Plain decimal digits, never a localised number.
QString digits(int64_t days) {
    return QString::number(days);
}

} // namespace

QSizeF StreakPill::size() const {
    const QFontMetricsF metrics(dayFont());
    const qreal text = metrics.horizontalAdvance(digits(days));
    return {leading + imageSide + pillSpacing + text + trailing,
            std::max(imageSide, metrics.height()) + 2 * vertical};
}

void StreakPill::paint(QPainter& painter, QPointF origin) const {
    const QRectF frame(origin, size());
    QPainterPath capsule;
    capsule.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    painter.fillPath(capsule, QColor(0, 0, 0, qRound(0.45 * 255)));

    const QRectF imageFrame(frame.left() + leading, frame.center().y() - imageSide / 2, imageSide, imageSide);
    if (const auto stage = WidgetPicture::resource(std::string(rawValue(sprout)) + ".png")) {
        const QSizeF fitted = QSizeF(stage->image.size()).scaled(imageFrame.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(imageFrame.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted),
                          stage->image);
    }
    painter.setFont(dayFont());
    painter.setPen(Qt::white);
    const QRectF text(imageFrame.right() + pillSpacing, frame.top(),
                      frame.right() - trailing - imageFrame.right() - pillSpacing, frame.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, digits(days));
}

QString StreakPill::accessibilityLabel() const {
    return WidgetStrings::shared().format("streak_days", QString::number(days));
}

} // namespace orvi
