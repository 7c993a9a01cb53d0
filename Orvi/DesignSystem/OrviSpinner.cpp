#include "Orvi/DesignSystem/OrviSpinner.h"

#include <QPainter>

namespace orvi {

OrviSpinner::OrviSpinner(int side, QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {
    setFixedSize(side, side);
}

void OrviSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = width() / 12.0;
    painter.setPen(QPen(colour_, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke), 90 * 16, 270 * 16);
}

} // namespace orvi
