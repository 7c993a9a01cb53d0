#include "Orvi/DesignSystem/CircleButton.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvi {

CircleButton::CircleButton(std::function<void()> action, QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
}

void CircleButton::setFade(double fade) {
    fade_ = std::clamp(fade, 0.0, 1.0);
    update();
}

QRectF CircleButton::circle() const {
    const double side = std::min(width(), height());
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

bool CircleButton::hitButton(const QPoint& position) const {
    const QPointF offset = QPointF(position) + QPointF(0.5, 0.5) - circle().center();
    return std::hypot(offset.x(), offset.y()) <= circle().width() / 2;
}

void CircleButton::paintEvent(QPaintEvent*) {
    if (icon().isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(fade());
    const QSize side = iconSize();
    icon().paint(&painter, QRect((width() - side.width()) / 2, (height() - side.height()) / 2, side.width(),
                                 side.height()));
}

} // namespace orvi
