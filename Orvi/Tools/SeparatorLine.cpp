#include "Orvi/Tools/SeparatorLine.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

constexpr double captionGap = 10;

} // namespace

SeparatorLine::SeparatorLine(const QString& textKey, QWidget* parent)
    : QWidget(parent), text_(localized(textKey)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text_);
}

void SeparatorLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont font = fontOf(OrviTextStyle::labelMedium);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text_);
    const double bar = std::max(0.0, (width() - textWidth - 2 * captionGap) / 2);
    const double middle = std::floor(height() / 2.0);
    painter.fillRect(QRectF(0, middle, bar, 1), colorFromARGB(OrviColour::outline));
    painter.fillRect(QRectF(width() - bar, middle, bar, 1), colorFromARGB(OrviColour::outline));
    painter.setFont(font);
    painter.setPen(colorFromTheme(OrviColour::dimmedAdaptive));
    painter.drawText(QRectF(bar + captionGap, 0, textWidth, height()), Qt::AlignCenter, text_);
}

} // namespace orvi
