#include "Orvi/Tools/UndoHoldToClearButton.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/Tools/FanColours.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QAccessibleActionInterface>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvi {

UndoHoldToClearButton::UndoHoldToClearButton(bool enabled, std::function<void()> undo,
                                             std::function<void()> clear, std::shared_ptr<ScreenClock> clock,
                                             QWidget* parent)
    : QWidget(parent), hold_(new HoldToClear(std::move(clock), std::move(undo), std::move(clear), this)) {
    accessibility::setIdentifier(this, "canvas.undo");
    accessibility::setLabel(this, localized("canvas_undo_hold_clear"));
    accessibility::setActions(
        this, {{QAccessibleActionInterface::pressAction(), [this] { hold_->accessibilityUndo(); }},
               {localized("picture_clear"), [this] { hold_->accessibilityClear(); }}});
    setFixedSize(sizeHint());
    connect(hold_, &ObservableObject::changed, this, qOverload<>(&QWidget::update));
    setEnabled(enabled);
}

void UndoHoldToClearButton::setEnabled(bool enabled) {
    hold_->setEnabled(enabled);
    QWidget::setEnabled(enabled);
    update();
}

QSize UndoHoldToClearButton::sizeHint() const {
    const int ring = static_cast<int>(std::ceil(ringSide));
    return {ring, ring};
}

QRectF UndoHoldToClearButton::buttonRect() const {
    return {(width() - side) / 2.0, (height() - side) / 2.0, double(side), double(side)};
}

void UndoHoldToClearButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double progress = hold_->progress();
    if (progress > 0) {
        const QColor ring = QColor::fromRgba(HoldToClear::ringColour(progress));
        const double inset = 2; // half the stroke, so the 4-pt ring stays inside its 63.2-pt frame
        const QRectF circle = QRectF((width() - ringSide) / 2, (height() - ringSide) / 2, ringSide, ringSide)
                                  .adjusted(inset, inset, -inset, -inset);
        QColor track = ring;
        track.setAlphaF(0.2);
        painter.setPen(QPen(track, 4));
        painter.drawEllipse(circle);
        painter.setPen(QPen(ring, 4, Qt::SolidLine, Qt::FlatCap));
        // From twelve o'clock, clockwise.
        painter.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(progress * 360 * 16)));
    }
    painter.setOpacity(hold_->enabled() ? 1 : fanColours::disabledOpacity);
    const QRectF button = buttonRect();
    const QSize iconSide(24, 24);
    const QPixmap icon = iconImage(OrviIcon::undo2, QColor::fromRgba(OrviColour::accent), iconSide);
    painter.drawPixmap(
        QPointF(button.center().x() - iconSide.width() / 2.0, button.center().y() - iconSide.height() / 2.0),
        icon);
}

void UndoHoldToClearButton::mousePressEvent(QMouseEvent* event) {
    const QPointF offset = event->position() - buttonRect().center();
    if (std::hypot(offset.x(), offset.y()) > side / 2.0) {
        event->ignore();
        return;
    }
    hold_->startHold();
}

void UndoHoldToClearButton::mouseReleaseEvent(QMouseEvent*) {
    hold_->finishHold();
}

} // namespace orvi
