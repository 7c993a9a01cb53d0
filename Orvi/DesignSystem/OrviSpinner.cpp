#include "Orvi/DesignSystem/OrviSpinner.h"

#include "OrviPlatform/UI/PlayAnimation.h"

#include <QPainter>

namespace orvi {

SpinnerTurn::SpinnerTurn(QWidget* owner) : owner_(owner) {}

SpinnerTurn::~SpinnerTurn() = default;

void SpinnerTurn::setRunning(bool running) {
    if (running == (turn_ != nullptr)) {
        return;
    }
    angle_ = 0;
    turn_.reset();
    if (running) {
        turn_ = repeatAnimation(Animation::linear(turnSeconds), false, owner_, [this](double fraction) {
            angle_ = 360 * fraction;
            owner_->update();
        });
    }
}

bool SpinnerTurn::turning() const {
    return turn_ && turn_->running();
}

void paintSpinnerArc(QPainter& painter, QPointF centre, double radius, double stroke, const QColor& colour,
                     double angle) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt's angles run anticlockwise in sixteenths of a degree; the arc turns clockwise.
    painter.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                    static_cast<int>((90 - angle) * 16), 270 * 16);
    painter.restore();
}

void TurningView::showEvent(QShowEvent*) {
    turn_.setRunning(true);
}

void TurningView::hideEvent(QHideEvent*) {
    turn_.setRunning(false);
}

OrviSpinner::OrviSpinner(int side, QColor colour, QWidget* parent) : TurningView(parent), colour_(colour) {
    setFixedSize(side, side);
}

void OrviSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal stroke = width() / 12.0;
    paintSpinnerArc(painter, QRectF(rect()).center(), width() / 2.0 - stroke, stroke, colour_, angle());
}

} // namespace orvi
