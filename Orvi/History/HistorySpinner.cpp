#include "Orvi/History/HistorySpinner.h"

#include "OrviPlatform/UI/UIEnvironment.h"

#include <QPainter>
#include <QVariantAnimation>

namespace orvi {

HistorySpinner::~HistorySpinner() {
    delete turn_.data();
}

void HistorySpinner::setRunning(bool running) {
    running = running && !UIEnvironment::shared().reduceMotion();
    if (running == turning()) {
        return;
    }
    delete turn_.data();
    if (running) {
        auto* turn = new QVariantAnimation(owner_);
        turn->setStartValue(0.0);
        turn->setEndValue(360.0);
        turn->setDuration(900);
        turn->setLoopCount(-1);
        QObject::connect(turn, &QVariantAnimation::valueChanged, owner_, [this](const QVariant& angle) {
            angle_ = angle.toDouble();
            owner_->update();
        });
        turn_ = turn;
        turn->start();
    }
}

void HistorySpinner::paint(QPainter& painter, QPointF centre, double radius, const QColor& tint) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tint, 3, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt's angles run anticlockwise in sixteenths of a degree; the arc turns clockwise.
    painter.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                    static_cast<int>((90 - angle_) * 16), 270 * 16);
    painter.restore();
}

HistorySpinnerView::HistorySpinnerView(QColor tint, QWidget* parent) : QWidget(parent), tint_(tint) {
    setFixedSize(36, 36);
}

void HistorySpinnerView::showEvent(QShowEvent*) {
    spinner_.setRunning(true);
}

void HistorySpinnerView::hideEvent(QHideEvent*) {
    spinner_.setRunning(false);
}

void HistorySpinnerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    spinner_.paint(painter, QRectF(rect()).center(), 14, tint_);
}

} // namespace orvi
