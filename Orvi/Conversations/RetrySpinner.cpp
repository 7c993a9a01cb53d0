#include "Orvi/Conversations/RetrySpinner.h"

#include "Orvi/Conversations/ConversationStyle.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "OrviPlatform/UI/PlayAnimation.h"

#include <QPainter>

namespace orvi {

RetrySpinner::RetrySpinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(12, 12);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

RetrySpinner::~RetrySpinner() = default;

void RetrySpinner::showEvent(QShowEvent*) {
    angle_ = 0;
    turning_ = repeatAnimation(Animation::linear(turnSeconds), false, this, [this](double fraction) {
        angle_ = 360 * fraction;
        update();
    });
}

void RetrySpinner::hideEvent(QHideEvent*) {
    turning_.reset();
}

void RetrySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(angle_);
    painter.translate(-width() / 2.0, -height() / 2.0);
    painter.drawPixmap(rect(), iconImage(OrviIcon::refreshCw, conversationStyle::green, size()));
}

} // namespace orvi
