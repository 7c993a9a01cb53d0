#include "Orvi/Tools/EmptySlot.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvi {

EmptySlot::EmptySlot(double size, std::function<void()> action, QWidget* parent)
    : CircleButton(std::move(action), parent) {
    const int side = int(std::round(size));
    setFixedSize(side, side);
    accessibility::setLabel(this, localized("colour_picker_empty_slot"));
    setAccessibleDescription(localized("colour_picker_add_here"));
}

void EmptySlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle());
    QPen dashes(QColor(0, 0, 0, qRound(0.33 * 255)), 1);
    dashes.setDashPattern({4, 3});
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle().adjusted(1, 1, -1, -1));
}

RemoveMark::RemoveMark(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    accessibility::setLabel(this, localized("colour_picker_remove"));
    if (parent) {
        setGeometry(parent->rect());
    }
}

void RemoveMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double m = std::min(width(), height());
    const QPointF centre = QRectF(rect()).center();
    const QPointF a(0.2 * m, 0.2 * m);
    const QPointF b(0.2 * m, -0.2 * m);
    for (const auto& [colour, share] :
         {std::pair{QColor(Qt::white), 0.26}, std::pair{colorFromARGB(OrviColour::error), 0.1}}) {
        painter.setPen(QPen(colour, share * m, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre - a, centre + a);
        painter.drawLine(centre - b, centre + b);
    }
}

} // namespace orvi
