#include "Orvi/Groups/GroupsLayout.h"

#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>

namespace orvi::groups {

IconButton::IconButton(OrviIcon icon, int side, uint32_t tint, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), name_(icon), tint_(tint),
      icon_(iconImage(icon, colorFromARGB(tint), QSize(24, 24))) {
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

void IconButton::setIconSide(int side) {
    icon_ = iconImage(name_, colorFromARGB(tint_), QSize(side, side));
    update();
}

void IconButton::setDisc(uint32_t fill, std::optional<uint32_t> ring, double ringWidth) {
    disc_ = fill;
    ring_ = ring;
    ringWidth_ = ringWidth;
    update();
}

void IconButton::setIconShown(bool shown) {
    iconShown_ = shown;
    update();
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.4);
    }
    if (disc_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromARGB(*disc_));
        painter.drawEllipse(QRectF(rect()));
        if (ring_) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(colorFromARGB(*ring_), ringWidth_));
            const double inset = ringWidth_ / 2;
            painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
        }
    }
    if (!iconShown_) {
        return;
    }
    const QSizeF size = icon_.deviceIndependentSize();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), icon_);
}

MenuButton::MenuButton(OrviIcon icon, int side, QWidget* parent)
    : IconButton(icon, side, primary, {}, parent), menu_(new OrviMenu(this)) {
    connect(this, &QAbstractButton::clicked, this, [this] { menu_->popupBelow(this); });
}

void MenuButton::addItem(const QString& titleKey, OrviIcon icon, bool destructive,
                         std::function<void()> action) {
    auto* item = menu_->addAction(
        iconImage(icon, colorFromARGB(destructive ? danger : primary), QSize(20, 20)), localized(titleKey));
    item->setObjectName(titleKey);
    item->setProperty("destructive", destructive);
    connect(item, &QAction::triggered, this, [action = std::move(action)] { action(); });
}

TextButton::TextButton(const QString& titleKey, uint32_t enabled, ThemeColour disabled, QWidget* parent)
    : QAbstractButton(parent), enabled_(enabled), disabled_(disabled) {
    setText(localized(titleKey));
    setMinimumHeight(44);
    setCursor(Qt::PointingHandCursor);
}

QSize TextButton::sizeHint() const {
    const QFont font = applied(OrviTextStyle::labelLarge, UIEnvironment::shared().contentSizeCategory()).font;
    return {QFontMetrics(font).horizontalAdvance(text()) + 16, 44};
}

QColor TextButton::drawnColour() const {
    return isEnabled() ? colorFromARGB(enabled_) : colorFromTheme(disabled_);
}

void TextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(applied(OrviTextStyle::labelLarge, UIEnvironment::shared().contentSizeCategory()).font);
    painter.setPen(drawnColour());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

PillButton::PillButton(const QString& titleKey, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent) {
    setText(localized(titleKey));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(36);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize PillButton::sizeHint() const {
    const QFont font = applied(OrviTextStyle::labelLarge, UIEnvironment::shared().contentSizeCategory()).font;
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text()) + 36, std::max(36, metrics.height() + 12)};
}

void PillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = isEnabled() ? colorFromARGB(accent) : colorFromTheme(muted);
    painter.setPen(QPen(isEnabled() ? colour : colorFromARGB(outline), 1));
    painter.drawPath(capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
    painter.setFont(applied(OrviTextStyle::labelLarge, UIEnvironment::shared().contentSizeCategory()).font);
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
    painter.setPen(QPen(colorFromARGB(outline), 1));
    painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16));
    const QFont font = applied(OrviTextStyle::labelLarge, UIEnvironment::shared().contentSizeCategory()).font;
    painter.setFont(font);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const double iconSpace = icon_ ? 28 : 0;
    const double start = (width() - textWidth - iconSpace) / 2;
    if (icon_) {
        painter.drawPixmap(QPointF(start, (height() - 20) / 2.0),
                           iconImage(*icon_, colorFromARGB(primary), QSize(20, 20)));
    }
    painter.setPen(colorFromARGB(primary));
    painter.drawText(QRectF(start + iconSpace, 0, textWidth + 1, height()), Qt::AlignVCenter, text());
}

QWidget* headerRow(const QString& backIdentifier, std::function<void()> back, const QString& titleKey,
                   int trailing) {
    auto* header = new QWidget;
    header->setFixedHeight(64);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 0, trailing, 0);
    row->setSpacing(4);
    row->addWidget(new OrviBackButton(backIdentifier, primary, std::move(back)));
    auto* heading = new OrviText(localized(titleKey), OrviTextStyle::titleLarge, ThemeColour::fixed(primary));
    accessibility::setHeader(heading);
    row->addWidget(heading);
    row->addStretch(1);
    return header;
}

QScrollArea* plainScroll(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    if (content) {
        content->setAutoFillBackground(false);
        scroll->setWidget(content);
    }
    return scroll;
}

void clearLayout(QLayout* layout) {
    while (auto* item = layout->takeAt(0)) {
        if (auto* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace orvi::groups
