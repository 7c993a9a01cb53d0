#include "Orvi/DesignSystem/OrviBackButton.h"

#include "Orvi/DesignSystem/OrviIcon.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>

namespace orvi {

OrviBackButton::OrviBackButton(const QString& identifier, uint32_t colour, std::function<void()> action,
                               QWidget* parent)
    : QAbstractButton(parent), colour_(colour),
      icon_(iconImage(OrviIcon::arrowLeft, QColor::fromRgba(colour), QSize(arrow, arrow))) {
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    accessibility::setIdentifier(this, identifier);
    accessibility::setLabel(this, localized("common_back"));
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
}

void OrviBackButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!isEnabled()) {
        painter.setOpacity(0.4);
    }
    const QSizeF size = icon_.deviceIndependentSize();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), icon_);
}

} // namespace orvi
