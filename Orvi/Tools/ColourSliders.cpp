#include "Orvi/Tools/ColourSliders.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Tools/ColourControls.h"
#include "Orvi/Tools/FanPanelLayout.h"
#include "OrviCore/Colour/ColourMath.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace orvi {

namespace {

constexpr double trackHeight = 14;
constexpr double thumbSide = 30;
constexpr double thumbRing = 3;

} // namespace

ColourSlider::ColourSlider(const QString& labelKey, const QString& identifier,
                           std::function<void(float)> report, double inset, QWidget* parent)
    : QWidget(parent), report_(std::move(report)), inset_(inset) {
    setFixedHeight(sliderHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    accessibility::setIdentifier(this, identifier);
    accessibility::setLabel(this, localized(labelKey));
    accessibility::setValue(this, QString::fromStdString(arcSlider::percentText(value_)));
    accessibility::setAdjustable(this, [this](bool up) { adjust(up); });
}

void ColourSlider::display(float value, uint32_t result) {
    if (value != value_) {
        value_ = value;
        accessibility::setValue(this, QString::fromStdString(arcSlider::percentText(value_)));
    }
    result_ = result;
    update();
}

double ColourSlider::thumbCentre() const {
    return inset_ + (width() - 2 * inset_) * double(value_);
}

void ColourSlider::adjust(bool up) {
    if (report_) {
        report_(colourControls::steppedValue(value_, up));
    }
}

void ColourSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double track = width() - 2 * inset_;
    if (track <= 0) {
        return;
    }
    const QRectF bar(inset_, (height() - trackHeight) / 2, track, trackHeight);
    QLinearGradient fill(bar.topLeft(), bar.topRight());
    fill.setStops(stops());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(bar, trackHeight / 2, trackHeight / 2);
    painter.setPen(QPen(Qt::white, thumbRing));
    painter.setBrush(colorFromARGB(result_ | 0xFF000000u));
    painter.drawEllipse(QPointF(thumbCentre(), height() / 2.0), thumbSide / 2, thumbSide / 2);
}

// The whole slider takes touches, so a touch beyond either end of the track still reaches it.
void ColourSlider::mousePressEvent(QMouseEvent* event) {
    touch(event->position().x());
}

void ColourSlider::mouseMoveEvent(QMouseEvent* event) {
    touch(event->position().x());
}

void ColourSlider::touch(double x) {
    if (report_) {
        report_(colourControls::sliderValue(x, width(), inset_));
    }
}

ToneSlider::ToneSlider(std::function<void(float)> onTone, double inset, QWidget* parent)
    : ColourSlider("colour_picker_tone", "picker.tone", std::move(onTone), inset, parent) {}

void ToneSlider::set(float hue, float tone, uint32_t result) {
    hue_ = hue;
    display(tone, result);
}

QGradientStops ToneSlider::stops() const {
    return {{0, Qt::black}, {0.5, colorFromARGB(ColourMath::hsvToArgb(hue_, 1, 1))}, {1, Qt::white}};
}

SaturationSlider::SaturationSlider(std::function<void(float)> onChroma, double inset, QWidget* parent)
    : ColourSlider("colour_picker_saturation", "picker.saturation", std::move(onChroma), inset, parent) {}

void SaturationSlider::set(float hue, float tone, float chroma, uint32_t result) {
    hue_ = hue;
    tone_ = tone;
    display(chroma, result);
}

QGradientStops SaturationSlider::stops() const {
    const auto [most, value] = ColourMath::toneToSaturationValue(tone_);
    return {{0, colorFromARGB(ColourMath::hsvToArgb(hue_, 0, value))},
            {1, colorFromARGB(ColourMath::hsvToArgb(hue_, most, value))}};
}

} // namespace orvi
