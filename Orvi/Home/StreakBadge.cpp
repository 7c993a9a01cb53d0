#include "Orvi/Home/StreakBadge.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace orvi {

namespace {

constexpr double pictureSide = 20;
constexpr double spacing = 4;
constexpr double leading = 6;
constexpr double trailing = 10;
constexpr double vertical = 4;

QFont digitsFont() {
    auto font = fontOf(OrviTextStyle::labelLarge);
    font.setWeight(QFont::DemiBold);
    return font;
}

// The plant pictures, decoded once.
const QImage& plant(Sprout sprout) {
    static QHash<int, QImage> pictures;
    const int key = static_cast<int>(sprout);
    if (!pictures.contains(key)) {
        const QString name =
            QString::fromUtf8(rawValue(sprout).data(), static_cast<qsizetype>(rawValue(sprout).size()));
        const auto path = ResourceBundle::main().path(name + ".png");
        pictures.insert(key, path ? QImage(*path) : QImage());
    }
    return pictures[key];
}

} // namespace

QRectF StreakBadge::frame(QPointF origin) const {
    const QFontMetricsF metrics(digitsFont());
    const double width =
        leading + pictureSide + spacing + metrics.horizontalAdvance(QString::number(days)) + trailing;
    const double height = std::max(pictureSide, metrics.height()) + 2 * vertical;
    return {origin, QSizeF(width, height)};
}

void StreakBadge::paint(QPainter& painter, QPointF origin) const {
    const auto rect = frame(origin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 115));
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    const QRectF picture(rect.left() + leading, rect.center().y() - pictureSide / 2, pictureSide,
                         pictureSide);
    if (const auto& image = plant(sprout); !image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(picture, image);
    }
    auto digits = QColor::fromRgba(OrviColour::text);
    digits.setAlphaF(sprout == Sprout::lapsed ? 0.6f : 1.0f);
    painter.setPen(digits);
    painter.setFont(digitsFont());
    painter.drawText(QRectF(picture.right() + spacing, rect.top(),
                            rect.right() - trailing - picture.right() - spacing, rect.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, QString::number(days));
    painter.restore();
}

} // namespace orvi
