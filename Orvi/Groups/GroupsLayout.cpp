#include "Orvi/Groups/GroupsLayout.h"

#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Shapes.h"

#include <QAction>
#include <QPainter>

namespace orvi::groups {

MenuButton::MenuButton(OrviIcon icon, int side, QWidget* parent)
    : OrviIconButton(icon, side, colorFromARGB(OrviColour::text), {}, parent), menu_(new OrviMenu(this)) {
    connect(this, &QAbstractButton::clicked, this, [this] { menu_->popupBelow(this); });
}

void MenuButton::addItem(const QString& titleKey, OrviIcon icon, bool destructive,
                         std::function<void()> action) {
    auto* item = menu_->addAction(
        iconImage(icon, colorFromARGB(destructive ? OrviColour::error : OrviColour::text), QSize(20, 20)),
        localized(titleKey));
    item->setObjectName(titleKey);
    item->setProperty("destructive", destructive);
    connect(item, &QAction::triggered, this, [action = std::move(action)] { action(); });
}

void paintPanel(QPainter& painter, const QRectF& rect, qreal radius, uint32_t fill,
                std::optional<uint32_t> stroke) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius);
    painter.fillPath(shape, colorFromARGB(fill));
    if (stroke) {
        painter.setPen(QPen(colorFromARGB(*stroke), 1));
        painter.drawPath(shape);
    }
}

Panel::Panel(qreal radius, uint32_t fill, std::optional<uint32_t> stroke, QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(fill), stroke_(stroke) {}

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPanel(painter, QRectF(rect()), radius_, fill_, stroke_);
}

PanelButton::PanelButton(qreal radius, uint32_t fill, QWidget* parent)
    : QAbstractButton(parent), radius_(radius), fill_(fill) {
    setCursor(Qt::PointingHandCursor);
}

void PanelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPanel(painter, QRectF(rect()), radius_, fill_);
}

} // namespace orvi::groups
