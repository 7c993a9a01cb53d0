#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace orvi::testing {

// A photo for pictures of the screens that show one: a sky fading down to the ground, with a sun.
inline QImage scenePhoto(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(92, 150, 215));
    sky.setColorAt(1, QColor(230, 196, 140));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 214, 70));
    const qreal radius = 0.1 * std::min(size.width(), size.height()) + 30;
    painter.drawEllipse(QPointF(0.55 * size.width(), 0.4 * size.height()), radius, radius);
    painter.end();
    return image;
}

} // namespace orvi::testing
