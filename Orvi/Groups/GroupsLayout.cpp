#include "Orvi/Groups/GroupsLayout.h"

#include "Orvi/DesignSystem/OrviTextStyle.h"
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

PillButton::PillButton(const QString& titleKey, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent) {
    setText(localized(titleKey));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(36);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize PillButton::sizeHint() const {
    const QFont font = fontOf(OrviTextStyle::labelLarge);
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text()) + 36, std::max(36, metrics.height() + 12)};
}

void PillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour =
        isEnabled() ? colorFromARGB(OrviColour::accent) : colorFromTheme(OrviColour::dimmedAdaptive);
    painter.setPen(QPen(isEnabled() ? colour : colorFromARGB(OrviColour::outline), 1));
    painter.drawPath(capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
    painter.setFont(fontOf(OrviTextStyle::labelLarge));
    painter.setPen(colour);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

bool PillButton::hitButton(const QPoint& position) const {
    return capsule(QRectF(rect())).contains(position);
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

OutlinedButton::OutlinedButton(const QString& titleKey, std::optional<OrviIcon> icon, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
    setText(localized(titleKey));
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void OutlinedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colorFromARGB(OrviColour::outline), 1));
    painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16));
    const QFont font = fontOf(OrviTextStyle::labelLarge);
    painter.setFont(font);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const double iconSpace = icon_ ? 28 : 0;
    const double start = (width() - textWidth - iconSpace) / 2;
    if (icon_) {
        painter.drawPixmap(QPointF(start, (height() - 20) / 2.0),
                           iconImage(*icon_, colorFromARGB(OrviColour::text), QSize(20, 20)));
    }
    painter.setPen(colorFromARGB(OrviColour::text));
    painter.drawText(QRectF(start + iconSpace, 0, textWidth + 1, height()), Qt::AlignVCenter, text());
}

} // namespace orvi::groups
