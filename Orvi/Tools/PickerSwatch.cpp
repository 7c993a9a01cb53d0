#include "Orvi/Tools/PickerSwatch.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>

#include <cmath>

namespace orvi {

namespace {

constexpr double pickerSwatchChosenInset = 4;
constexpr double ring = 2;

} // namespace

PickerSwatch::PickerSwatch(uint32_t colour, bool chosen, const QString& name, double size,
                           std::function<void()> action, QWidget* parent)
    : CircleButton(std::move(action), parent), colour_(colour), chosen_(chosen) {
    const int side = int(std::round(size));
    setFixedSize(side, side);
    accessibility::setLabel(this, name);
    accessibility::setSelected(this, chosen);
}

void PickerSwatch::setChosen(bool chosen) {
    if (chosen == chosen_) {
        return;
    }
    chosen_ = chosen;
    accessibility::setSelected(this, chosen);
    update();
}

void PickerSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(fade());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = circle();
    const double inset = chosen_ ? pickerSwatchChosenInset : 0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorFromARGB(colour_ | 0xFF000000u));
    painter.drawEllipse(face.adjusted(inset, inset, -inset, -inset));
    if (chosen_) {
        painter.setPen(QPen(Qt::white, ring));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(face.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }
}

} // namespace orvi
