#include "Orvi/Onboarding/SignInGlyphs.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Onboarding/OnboardingLayout.h"

#include <QPainter>
#include <QPainterPath>

namespace orvi::SignInGlyphs {

namespace {

// A transparent pixmap at the screen's pixel density with a painter scaled to a 24-unit square.
struct Canvas {
    explicit Canvas(QSize size) : pixmap(size) {
        pixmap.fill(Qt::transparent);
        painter.begin(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size.width() / 24.0, size.height() / 24.0);
    }
    QPixmap finish() {
        painter.end();
        return pixmap;
    }
    QPixmap pixmap;
    QPainter painter;
};

} // namespace

QPixmap apple(QColor colour, QSize size) {
    Canvas canvas(size);
    QPainterPath body;
    body.addEllipse(QRectF(3, 7, 10, 14));
    body.addEllipse(QRectF(11, 7, 10, 14));
    body.setFillRule(Qt::WindingFill);
    QPainterPath bite;
    bite.addEllipse(QRectF(17.5, 9, 6, 6));
    QPainterPath leaf;
    leaf.moveTo(12, 6.5);
    leaf.cubicTo(12, 3, 14.5, 1.5, 17, 1.5);
    leaf.cubicTo(17, 4.5, 15, 6.5, 12, 6.5);
    canvas.painter.fillPath(body.simplified().subtracted(bite), colour);
    canvas.painter.fillPath(leaf, colour);
    return canvas.finish();
}

QPixmap google(QSize size) {
    Canvas canvas(size);
    const QRectF ring(4, 4, 16, 16);
    const struct {
        uint32_t argb;
        int start; // degrees, counter-clockwise from three o'clock
        int span;
    } arcs[] = {{0xFF4285F4, -40, 40}, {0xFF34A853, -130, 90}, {0xFFFBBC05, -200, 70}, {0xFFEA4335, 30, 130}};
    for (const auto& arc : arcs) {
        canvas.painter.setPen(QPen(colorFromARGB(arc.argb), 4, Qt::SolidLine, Qt::FlatCap));
        canvas.painter.drawArc(ring, arc.start * 16, arc.span * 16);
    }
    canvas.painter.fillRect(QRectF(12, 10, 10, 4), colorFromARGB(0xFF4285F4));
    return canvas.finish();
}

QPixmap checkBox(bool ticked, QColor tickedColour, QColor emptyColour, QSize size) {
    Canvas canvas(size);
    const QRectF square(3, 3, 18, 18);
    if (ticked) {
        QPainterPath box;
        box.addRoundedRect(square, 4, 4);
        canvas.painter.fillPath(box, tickedColour);
        canvas.painter.setPen(
            QPen(colorFromARGB(OrviColour::background), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        canvas.painter.drawPolyline(QPolygonF({{7.5, 12}, {10.5, 15}, {16.5, 9}}));
    } else {
        canvas.painter.setPen(QPen(emptyColour, 1.8));
        canvas.painter.drawRoundedRect(square.adjusted(0.9, 0.9, -0.9, -0.9), 4, 4);
    }
    return canvas.finish();
}

} // namespace orvi::SignInGlyphs
