#include "Orvi/NewNote/AccentDiscButton.h"

#include "Orvi/DesignSystem/OrviColours.h"

#include <QPainter>

namespace orvi {

AccentDiscButton::AccentDiscButton(OrviIcon icon, std::function<void()> action, QWidget* parent)
    : CircleButton(std::move(action), parent), icon_(icon) {
    setFixedSize(side, side);
}

void AccentDiscButton::present(bool busy, double opacity) {
    busy_ = busy;
    opacity_ = opacity;
    turn_.setRunning(busy);
    update();
}

void AccentDiscButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorFromARGB(OrviColour::accent));
    painter.drawEllipse(rect());
    if (busy_) {
        paintSpinnerArc(painter, QRectF(rect()).center(), 12, 3, colorFromARGB(OrviColour::background),
                        turn_.angle());
        return;
    }
    painter.drawPixmap(18, 18, iconImage(icon_, colorFromARGB(OrviColour::background), {28, 28}));
}

} // namespace orvi
