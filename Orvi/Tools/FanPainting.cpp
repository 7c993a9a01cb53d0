#include "Orvi/Tools/FanPainting.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Tools/FanColours.h"

#include <QPainter>

namespace orvi {

namespace {
constexpr double guideInset = 16;
constexpr double guideOpacity = 0.6;
} // namespace

QPainterPath fanPainting::path(std::span<const ArcPoint> points, bool closed) {
    QPainterPath line;
    if (points.empty()) {
        return line;
    }
    line.moveTo(points.front().x, points.front().y);
    for (const ArcPoint& point : points.subspan(1)) {
        line.lineTo(point.x, point.y);
    }
    if (closed) {
        line.closeSubpath();
    }
    return line;
}

void fanPainting::paintDome(QPainter& painter, double width, double height) {
    painter.fillPath(path(dome::outline(width, height), true), colorFromARGB(OrviColour::background));
}

void fanPainting::paintGuide(QPainter& painter, const ArcGeometry& arc, double apex, double width,
                             double opacity) {
    if (width - guideInset <= guideInset) {
        return;
    }
    QColor colour = colorFromARGB(OrviColour::accent);
    colour.setAlphaF(float(guideOpacity * opacity));
    painter.strokePath(path(dome::arcPolyline(arc, apex, guideInset, width - guideInset), false),
                       QPen(colour, 1));
}

void fanPainting::paintSliderKnob(QPainter& painter, double x, double y, double radius, double opacity) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, qRound(0.3 * opacity * 255)));
    painter.drawEllipse(QRectF(x - radius - 1.5, y - radius + 0.5, 2 * radius + 3, 2 * radius + 3));
    painter.setBrush(QColor(255, 255, 255, qRound(opacity * 255)));
    painter.drawEllipse(QRectF(x - radius, y - radius, 2 * radius, 2 * radius));
    painter.restore();
}

void fanPainting::paintCheckerboard(QPainter& painter, const QRectF& rect, double cell) {
    painter.fillRect(rect, Qt::white);
    QPainterPath cells;
    int row = 0;
    for (double y = rect.top(); y < rect.bottom(); y += cell, ++row) {
        for (double x = rect.left() + (row % 2 == 1 ? cell : 0); x < rect.right(); x += 2 * cell) {
            cells.addRect(QRectF(x, y, std::min(rect.right() - x, cell), std::min(rect.bottom() - y, cell)));
        }
    }
    painter.fillPath(cells, colorFromARGB(fanColours::checker));
}

void fanPainting::paintTrack(QPainter& painter, const ArcGeometry& arc, double apex, double width,
                             double lineWidth) {
    QPen pen(colorFromARGB(OrviColour::raisedSurface), lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(path(dome::arcPolyline(arc, apex, arcSlider::inset, width - arcSlider::inset), false),
                       pen);
}

} // namespace orvi
