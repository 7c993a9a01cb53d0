#include "Orvi/DesignSystem/RoundIconButton.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>

namespace orvi {

RoundIconButton::RoundIconButton(OrviIcon icon, bool active, uint32_t tint, const QString& label,
                                 std::function<void()> action, QWidget* parent)
    : CircleButton(std::move(action), parent), icon_(icon), active_(active), tint_(tint) {
    setFixedSize(side, side);
    accessibility::setLabel(this, label);
    accessibility::setSelected(this, active);
}

void RoundIconButton::setActive(bool active) {
    active_ = active;
    accessibility::setSelected(this, active);
    update();
}

void RoundIconButton::setSides(int side, int iconSide) {
    setFixedSize(side, side);
    iconSide_ = iconSide;
    update();
}

void RoundIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorFromARGB(active_ ? OrviColour::iconDisc : OrviColour::surface));
    painter.drawEllipse(circle());
    const QPixmap image =
        iconImage(icon_, colorFromARGB(tint_), QSize(iconSide_, iconSide_) * devicePixelRatioF());
    if (!image.isNull()) {
        const QPointF centre = circle().center();
        painter.drawPixmap(
            QRectF(centre.x() - iconSide_ / 2.0, centre.y() - iconSide_ / 2.0, iconSide_, iconSide_), image,
            QRectF(image.rect()));
    }
}

} // namespace orvi
