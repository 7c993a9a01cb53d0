#include "Orvi/Conversations/RetrySpinner.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"

#include <QPainter>

namespace orvi {

RetrySpinner::RetrySpinner(QWidget* parent) : TurningView(parent) {
    setFixedSize(12, 12);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RetrySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(angle());
    painter.translate(-width() / 2.0, -height() / 2.0);
    painter.drawPixmap(rect(), iconImage(OrviIcon::refreshCw, colorFromARGB(OrviColour::accent), size()));
}

} // namespace orvi
