#include "Orvi/NewNote/StickerStudio/StickerSpinner.h"

#include "Orvi/DesignSystem/OrviColours.h"

#include <QPainter>

namespace orvi {

StickerSpinner::StickerSpinner(QWidget* parent) : QWidget(parent) {}

void StickerSpinner::showEvent(QShowEvent*) {
    turn_.setRunning(true);
}

void StickerSpinner::hideEvent(QHideEvent*) {
    turn_.setRunning(false);
}

void StickerSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSpinnerArc(painter, QRectF(rect()).center(), 12, 3, colorFromARGB(OrviColour::accent),
                    turn_.angle());
}

} // namespace orvi
