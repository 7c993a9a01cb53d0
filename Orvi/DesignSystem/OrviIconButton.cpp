#include "Orvi/DesignSystem/OrviIconButton.h"

#include <QPainter>

namespace orvi {

OrviIconButton::OrviIconButton(OrviIcon icon, int side, QColor tint, std::function<void()> action,
                               QWidget* parent)
    : QAbstractButton(parent), icon_(icon), tint_(tint) {
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

void OrviIconButton::setIconSide(int side) {
    iconSide_ = side;
    update();
}

void OrviIconButton::setIconDrawnSide(int side) {
    drawnSide_ = side;
    update();
}

void OrviIconButton::setTint(QColor tint) {
    tint_ = tint;
    update();
}

void OrviIconButton::setDisc(std::optional<QColor> fill, std::optional<QColor> ring, double ringWidth) {
    disc_ = fill;
    ring_ = ring;
    ringWidth_ = ringWidth;
    update();
}

void OrviIconButton::setIconShown(bool shown) {
    iconShown_ = shown;
    update();
}

void OrviIconButton::setDisabledOpacity(double opacity) {
    disabledOpacity_ = opacity;
    update();
}

void OrviIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(disabledOpacity_);
    }
    if (disc_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*disc_);
        painter.drawEllipse(QRectF(rect()));
        if (ring_) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(*ring_, ringWidth_));
            const double inset = ringWidth_ / 2;
            painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
        }
    }
    if (!iconShown_) {
        return;
    }
    const QPixmap image = iconImage(icon_, tint_, QSize(iconSide_, iconSide_));
    const int drawn = drawnSide_.value_or(iconSide_);
    painter.drawPixmap(QRectF((width() - drawn) / 2.0, (height() - drawn) / 2.0, drawn, drawn), image,
                       QRectF(0, 0, iconSide_, iconSide_));
}

} // namespace orvi
