#include "Orvi/DesignSystem/RoundedFill.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace orvi {

void paintRoundedFill(QWidget& widget, qreal radius, const QColor& fill) {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(widget.rect()), radius, radius);
    painter.fillPath(shape, fill);
}

} // namespace orvi
