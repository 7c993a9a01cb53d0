#include "OrviPlatform/UI/ScaleFadeEffect.h"

#include <QPainter>

namespace orvi {

void ScaleFadeEffect::set(double scale, double opacity) {
    if (scale == scale_ && opacity == opacity_) {
        return;
    }
    scale_ = scale;
    opacity_ = opacity;
    update();
}

void ScaleFadeEffect::draw(QPainter* painter) {
    if (opacity_ <= 0) {
        return;
    }
    if (scale_ == 1 && opacity_ >= 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF bounds = boundingRectFor(sourceBoundingRect(Qt::LogicalCoordinates));
    painter->save();
    painter->setOpacity(painter->opacity() * opacity_);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(bounds.center());
    painter->scale(scale_, scale_);
    painter->translate(-bounds.center());
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace orvi
