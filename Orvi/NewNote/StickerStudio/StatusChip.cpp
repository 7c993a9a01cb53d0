#include "Orvi/NewNote/StickerStudio/StatusChip.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace orvi {

StatusChip::StatusChip(const QString& textKey, bool danger, QWidget* parent)
    : QWidget(parent), danger_(danger) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    text_ = new OrviText({}, OrviTextStyle::bodySmall, ThemeColour::fixed(OrviColour::text));
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    layout->addWidget(text_);
    setMinimumHeight(40);
    show(textKey, danger);
}

void StatusChip::show(const QString& textKey, bool danger) {
    danger_ = danger;
    text_->setText(localized(textKey));
    accessibility::setLabel(this, text_->text());
    update();
}

void StatusChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = colorFromARGB(OrviColour::surface);
    fill.setAlphaF(0.94f);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(fill);
    painter.setPen(QPen(colorFromARGB(danger_ ? OrviColour::error : OrviColour::outline), 1));
    painter.drawRoundedRect(shape, 20, 20);
}

} // namespace orvi
