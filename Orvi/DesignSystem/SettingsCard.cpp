#include "Orvi/DesignSystem/SettingsCard.h"

#include "OrviPlatform/UI/Shapes.h"

#include <QLayout>
#include <QPainter>

namespace orvi {

SettingsCard::SettingsCard(qreal radius, uint32_t fill, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), radius_(radius), fill_(fill), tappable_(bool(action)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    if (tappable_) {
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
}

// A button takes its size from its layout like any container.
QSize SettingsCard::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize(0, 0);
}

QSize SettingsCard::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QSize(0, 0);
}

bool SettingsCard::hasHeightForWidth() const {
    return layout() && layout()->hasHeightForWidth();
}

int SettingsCard::heightForWidth(int width) const {
    return layout() ? layout()->totalHeightForWidth(width) : -1;
}

void SettingsCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), radius_), QColor::fromRgba(fill_));
}

bool SettingsCard::hitButton(const QPoint& position) const {
    return tappable_ && rect().contains(position);
}

} // namespace orvi
