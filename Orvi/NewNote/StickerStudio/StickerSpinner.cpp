#include "Orvi/NewNote/StickerStudio/StickerSpinner.h"

#include "Orvi/DesignSystem/OrviColours.h"

#include <QPainter>

namespace orvi {

void StickerSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSpinnerArc(painter, QRectF(rect()).center(), 12, 3, colorFromARGB(OrviColour::accent), angle());
}

} // namespace orvi
