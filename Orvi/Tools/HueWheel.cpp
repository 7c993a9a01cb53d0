#include "Orvi/Tools/HueWheel.h"

#include "Orvi/DesignSystem/CircleButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/Tools/ColourControls.h"
#include "OrviCore/Colour/ColourMath.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <map>

namespace orvi {

namespace {

constexpr double markerSide = 32;
constexpr double markerRing = 3;
constexpr double faceShare = 0.64; // of the radius
constexpr double iconDisc = 30;
constexpr double iconSide = 20;
constexpr double poppedScale = 0.9;

const Animation& popBack() {
    static const Animation spring = Animation::spring(0.3, 0.4);
    return spring;
}

// The centre button: a disc of the current colour with a plus, or a check once the colour is added,
// in black or white, whichever reads on it.
class AddButton : public CircleButton {
  public:
    AddButton(const HueWheel& wheel, std::function<void()> action, QWidget* parent)
        : CircleButton(std::move(action), parent), wheel_(wheel) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = circle().center();
        painter.translate(centre);
        painter.scale(wheel_.pop(), wheel_.pop());
        painter.translate(-centre);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromARGB(wheel_.result() | 0xFF000000u));
        painter.drawEllipse(circle());
        const QColor ink = ColourMath::luminance(wheel_.result()) > 0.5 ? Qt::black : Qt::white;
        QColor underlay = ink;
        underlay.setAlphaF(0.16f);
        painter.setBrush(underlay);
        painter.drawEllipse(centre, iconDisc / 2, iconDisc / 2);
        const QPixmap icon = iconImage(wheel_.added() ? OrviIcon::check : OrviIcon::plus, ink,
                                       QSize(iconSide, iconSide) * devicePixelRatioF());
        if (!icon.isNull()) {
            painter.setOpacity(0.85);
            painter.drawPixmap(
                QRectF(centre.x() - iconSide / 2, centre.y() - iconSide / 2, iconSide, iconSide), icon,
                QRectF(icon.rect()));
        }
    }

  private:
    const HueWheel& wheel_;
};

} // namespace

HueWheel::HueWheel(std::function<void(float)> onHue, std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent), onHue_(std::move(onHue)), onAdd_(std::move(onAdd)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    accessibility::setLabel(this, localized("colour_picker_hue"));
    accessibility::setValue(this, valueText(hue_));
    accessibility::setAdjustable(this, [this](bool up) { adjust(up); });
    centre_ = new AddButton(
        *this, [this] { add(); }, this);
    accessibility::setIdentifier(centre_, "picker.add");
    setAdded(false);
}

void HueWheel::setHue(float hue) {
    if (hue == hue_) {
        return;
    }
    hue_ = hue;
    accessibility::setValue(this, valueText(hue_));
    update();
}

void HueWheel::setResult(uint32_t argb) {
    result_ = argb;
    centre_->update();
}

void HueWheel::setAdded(bool added) {
    added_ = added;
    centre_->setEnabled(!added);
    accessibility::setLabel(centre_, localized(added ? "colour_picker_in_palette" : "colour_picker_add"));
    centre_->update();
}

void HueWheel::adjust(bool up) {
    if (onHue_) {
        onHue_(colourControls::steppedHue(hue_, up));
    }
}

QString HueWheel::valueText(float hue) {
    return QString::number(std::lround(hue)) + QStringLiteral("°");
}

const QImage& HueWheel::hueRingImage(int pixelSize) {
    // Every wheel of the process shares one disc per size; nothing is ever dropped.
    static std::map<int, QImage> cache;
    const int n = std::max(pixelSize, 1);
    if (const auto found = cache.find(n); found != cache.end()) {
        return found->second;
    }
    const std::vector<uint8_t> bytes = colourControls::hueDisc(n);
    QImage image(n, n, QImage::Format_RGBA8888_Premultiplied);
    for (int row = 0; row < n; ++row) {
        std::copy_n(bytes.data() + size_t(row) * size_t(n) * 4, size_t(n) * 4, image.scanLine(row));
    }
    return cache.emplace(n, std::move(image)).first->second;
}

QRectF HueWheel::disc() const {
    const double side = std::min(width(), height());
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

void HueWheel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRectF area = disc();
    const double face = faceShare * area.width() / 2;
    centre_->setGeometry(
        QRectF(area.center().x() - face / 2, area.center().y() - face / 2, face, face).toAlignedRect());
}

void HueWheel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = disc();
    const double scale = devicePixelRatioF();
    const QImage& image = hueRingImage(int(area.width() * scale));
    painter.drawImage(area, image);
    const auto [dx, dy] = colourControls::markerOffset(hue_, area.width() / 2);
    const QPointF marker = area.center() + QPointF(dx, dy);
    painter.setPen(QPen(Qt::white, markerRing));
    painter.setBrush(colorFromARGB(ColourMath::hsvToArgb(hue_, 1, 1)));
    painter.drawEllipse(marker, markerSide / 2, markerSide / 2);
}

void HueWheel::mousePressEvent(QMouseEvent* event) {
    if (!disc().contains(event->position())) {
        event->ignore();
        return;
    }
    touch(event->position());
}

void HueWheel::mouseMoveEvent(QMouseEvent* event) {
    touch(event->position());
}

void HueWheel::touch(QPointF position) {
    const QPointF offset = position - disc().center();
    if (onHue_) {
        onHue_(colourControls::hueAt(float(offset.x()), float(offset.y())));
    }
}

void HueWheel::add() {
    if (onAdd_) {
        onAdd_();
    }
    accessibility::announce(this, localized("colour_picker_added"));
    if (UIEnvironment::shared().reduceMotion()) {
        return;
    }
    delete popping_;
    pop_ = poppedScale;
    popping_ = new QVariantAnimation(this);
    popping_->setStartValue(0.0);
    popping_->setEndValue(1.0);
    popping_->setDuration(popBack().durationMs());
    connect(popping_, &QVariantAnimation::valueChanged, this, [this] {
        const double seconds = popping_->currentTime() / 1000.0;
        pop_ = poppedScale + (1 - poppedScale) * popBack().value(seconds);
        centre_->update();
    });
    connect(popping_, &QVariantAnimation::finished, this, [this] {
        pop_ = 1;
        centre_->update();
    });
    popping_->start();
    centre_->update();
}

} // namespace orvi
