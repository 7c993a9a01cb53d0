#include "Orvi/Gallery/GalleryScreens.h"

#include <QPainter>
#include <QPainterPath>

namespace orvi::gallery {

QImage notePicture(uint32_t paper, uint32_t ink, int variant) {
    QImage picture(600, 800, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor::fromRgba(paper));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(ink), 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath line;
    switch (variant % 3) {
    case 0: // a smile
        painter.drawArc(QRect(140, 220, 320, 320), 200 * 16, 140 * 16);
        painter.drawPoint(230, 300);
        painter.drawPoint(370, 300);
        break;
    case 1: // a wave
        line.moveTo(80, 420);
        for (int step = 1; step <= 8; ++step) {
            line.quadTo(80 + step * 55 - 27, step % 2 ? 320 : 520, 80 + step * 55, 420);
        }
        painter.drawPath(line);
        break;
    default: // a heart
        line.moveTo(300, 600);
        line.cubicTo(60, 420, 150, 170, 300, 320);
        line.cubicTo(450, 170, 540, 420, 300, 600);
        painter.drawPath(line);
        break;
    }
    painter.setPen(QPen(QColor(0xA6, 0xD9, 0x6A), 30, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(120, 690, 480, 660);
    return picture;
}

std::string savedNotePicture(const QDir& folder, const QString& name, uint32_t paper, uint32_t ink,
                             int variant) {
    const QString file = folder.filePath(name + ".png");
    notePicture(paper, ink, variant).save(file);
    return file.toStdString();
}

} // namespace orvi::gallery
