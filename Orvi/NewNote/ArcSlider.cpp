#include "Orvi/NewNote/ArcSlider.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Tools/FanPainting.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvi {

namespace {
constexpr double reach = 22;
constexpr double track = 10;
} // namespace

ArcSlider::ArcSlider(std::function<FanPanelLayout()> layout, FanRow row, const QString& identifier,
                     const QString& labelKey, std::function<void(float)> set, QWidget* parent)
    : QWidget(parent), layout_(std::move(layout)), row_(row), set_(std::move(set)) {
    accessibility::setIdentifier(this, identifier);
    accessibility::setLabel(this, localized(labelKey));
    accessibility::setAdjustable(this, [this](bool up) {
        if (isEnabled()) {
            set_(up ? arcSlider::incremented(value_) : arcSlider::decremented(value_));
        }
    });
}

void ArcSlider::show(float value, uint32_t fill, bool enabled) {
    value_ = value;
    fill_ = fill;
    setEnabled(enabled);
    accessibility::setValue(this, QString::fromStdString(arcSlider::percentText(value)));
    update();
}

void ArcSlider::paintEvent(QPaintEvent*) {
    const FanPanelLayout layout = layout_();
    const double apex = layout.centreApex(row_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fanPainting::paintTrack(painter, layout.arc, apex, layout.width, track);
    if (!isEnabled()) {
        return;
    }
    const double knobX = arcSlider::fillEnd(value_, layout.width);
    QPen pen(colorFromARGB(fill_), track, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(fanPainting::path(dome::arcPolyline(layout.arc, apex, arcSlider::inset, knobX), false),
                       pen);
    fanPainting::paintSliderKnob(painter, knobX, layout.arc.y(float(apex), float(knobX)),
                                 arcSlider::knobRadius(value_), 1);
}

void ArcSlider::mousePressEvent(QMouseEvent* event) {
    const FanPanelLayout layout = layout_();
    const auto band = dome::sliderBand(layout.arc, layout.width, layout.centreApex(row_), reach);
    const QPointF at = event->position();
    if (!dome::contains(band, {at.x(), at.y()})) {
        event->ignore();
        return;
    }
    set_(arcSlider::value(at.x(), layout.width));
}

void ArcSlider::mouseMoveEvent(QMouseEvent* event) {
    set_(arcSlider::value(event->position().x(), layout_().width));
}

} // namespace orvi
