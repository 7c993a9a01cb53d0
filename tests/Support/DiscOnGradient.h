#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdint>
#include <vector>

namespace orvi::testing {

// A red disc on a grey ramp: a photo with one plain subject for the segmenter to find.
inline QImage discOnGradient(QSize size, QPointF centre, double radius) {
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient ramp(0, 0, size.width(), size.height());
    ramp.setColorAt(0, QColor(40, 60, 50));
    ramp.setColorAt(1, QColor(170, 180, 175));
    painter.fillRect(picture.rect(), ramp);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 30, 40));
    painter.drawEllipse(centre, radius, radius);
    return picture;
}

// A picture as the PNG bytes a photo is picked as.
inline std::vector<uint8_t> pngOf(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

} // namespace orvi::testing
