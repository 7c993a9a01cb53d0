#include "OrviPlatform/UI/Shapes.h"

#include <QWidget>

#include <algorithm>

namespace orvi {

namespace {
// A continuous corner starts this many radii before the corner point; its control points are placed
// so that the middle of the curve lies where a circular arc of the radius would pass.
constexpr qreal extentPerRadius = 1.528;
constexpr qreal controlFraction = 0.178;
} // namespace

QPixmap paintedPicture(QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    QPixmap picture(widget.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    widget.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    qreal radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius) {
    qreal half = std::min(rect.width(), rect.height()) / 2;
    if (radius <= 0) {
        QPainterPath path;
        path.addRect(rect);
        return path;
    }
    if (radius >= half) {
        return capsule(rect);
    }
    qreal a = std::min(radius * extentPerRadius, half);
    qreal c = a * controlFraction;
    qreal l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    QPainterPath path;
    path.moveTo(l + a, t);
    path.lineTo(r - a, t);
    path.cubicTo(r - c, t, r, t + c, r, t + a);
    path.lineTo(r, b - a);
    path.cubicTo(r, b - c, r - c, b, r - a, b);
    path.lineTo(l + a, b);
    path.cubicTo(l + c, b, l, b - c, l, b - a);
    path.lineTo(l, t + a);
    path.cubicTo(l, t + c, l + c, t, l + a, t);
    path.closeSubpath();
    return path;
}

} // namespace orvi
