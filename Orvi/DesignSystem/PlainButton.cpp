#include "Orvi/DesignSystem/PlainButton.h"

namespace orvi {

void PlainButton::paintEvent(QPaintEvent*) {}

} // namespace orvi
