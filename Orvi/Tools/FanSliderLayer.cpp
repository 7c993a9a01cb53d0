#include "Orvi/Tools/FanSliderLayer.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Tools/FanPainting.h"
#include "Orvi/Tools/ToolFan.h"
#include "OrviCore/Colour/ColourMath.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>

namespace orvi {

namespace {

constexpr double thinTrack = 10;
constexpr double stripTrack = 12;
constexpr double stripKnob = 11;
constexpr double squareKnob = 22;

// A colour the dark track would swallow shows as the dim fill.
QColor visible(uint32_t argb) {
    const uint32_t opaque = argb | 0xFF000000u;
    return colorFromARGB(ColourMath::luminance(opaque) <= 0.06 ? OrviColour::muted : opaque);
}

// The strip's checkerboard, painted once per size: a slider step repaints only what it moves.
const QImage& checkerboard(QSize size) {
    static QImage cached;
    if (cached.size() != size) {
        cached = QImage(size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&cached);
        fanPainting::paintCheckerboard(painter, QRectF(QPointF(0, 0), size), 4);
    }
    return cached;
}

} // namespace

FanSliderLayer::FanSliderLayer(ToolFan& fan) : QWidget(&fan), fan_(fan) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FanSliderLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const ArcGeometry arc{float(w)};
    const RowLayout layout = fan_.layout();
    for (FanRow row : fanRow::allCases) {
        const float alpha = layout.alphaOf(row);
        if (!fanRow::isSlider(row) || alpha <= 0) {
            continue;
        }
        const double apex = layout.height - layout.apexOf(row);
        const float value = fan_.sliderValue(row);
        const float floor = FanGestures::sliderFloor(row);
        const double fraction = std::clamp((value - floor) / (1 - floor), 0.0f, 1.0f);
        const double kx = arcSlider::inset + fraction * (w - 2 * arcSlider::inset);
        const double ky = arc.y(float(apex), float(kx));
        const bool enabled = fan_.sliderEnabled(row);
        const bool strip = row == FanRow::opacity || row == FanRow::boxOpacity;
        painter.setOpacity(alpha);
        fanPainting::paintTrack(painter, arc, apex, w, strip ? stripTrack : thinTrack);
        if (row == FanRow::cornerRadius) {
            // The knob's own corners show the rounding: a square at 0, a circle at 1.
            const double radius = squareKnob / 2 * value;
            const QRectF knob(kx - squareKnob / 2, ky - squareKnob / 2, squareKnob, squareKnob);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, qRound(0.3 * 255)));
            painter.drawRoundedRect(knob.adjusted(-0.75, 2 - 0.75, 0.75, 2 + 0.75), radius, radius);
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(knob, radius, radius);
            continue;
        }
        if (!enabled) {
            continue;
        }
        const auto filled = dome::arcPolyline(arc, apex, arcSlider::inset, kx);
        if (strip) {
            const auto colour =
                row == FanRow::opacity ? fan_.inkColour() : fan_.boxColour().value_or(0xFFFFFFFF);
            const QColor c = row == FanRow::opacity ? visible(colour) : colorFromARGB(colour | 0xFF000000u);
            QPainterPathStroker stroker;
            stroker.setWidth(stripTrack);
            stroker.setCapStyle(Qt::RoundCap);
            const auto track = dome::arcPolyline(arc, apex, arcSlider::inset, w - arcSlider::inset);
            painter.save();
            painter.setClipPath(stroker.createStroke(fanPainting::path(track, false)));
            const QRectF area(28, apex - 12, w - 56, 80);
            painter.drawImage(area.topLeft(), checkerboard(area.size().toSize()));
            QLinearGradient gradient(arcSlider::inset, 0, w - arcSlider::inset, 0);
            QColor clear = c;
            clear.setAlphaF(0);
            gradient.setColorAt(0, clear);
            gradient.setColorAt(1, c);
            painter.fillRect(area, gradient);
            painter.restore();
            fanPainting::paintSliderKnob(painter, kx, ky, stripKnob, 1);
        } else {
            const uint32_t colour =
                row == FanRow::size ? fan_.inkColour() : fan_.borderColour().value_or(0xFFFFFFFF);
            QPen pen(visible(colour), thinTrack, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.strokePath(fanPainting::path(filled, false), pen);
            fanPainting::paintSliderKnob(painter, kx, ky, arcSlider::knobRadius(value), 1);
        }
    }
}

} // namespace orvi
