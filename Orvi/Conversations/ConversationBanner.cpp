#include "Orvi/Conversations/ConversationBanner.h"

#include "Orvi/Conversations/ConversationStyle.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/UI/Shapes.h"

#include <QPainter>

#include <cmath>

namespace orvi {

namespace {

constexpr double inner = 12;

} // namespace

ConversationBanner::ConversationBanner(const QString& text, QColor accent, std::function<void()> action,
                                       QWidget* parent)
    : QAbstractButton(parent), accent_(accent) {
    setText(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (action) {
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    } else {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QRectF ConversationBanner::textRect(double width) const {
    return QFontMetricsF(conversationStyle::fontOf(OrviTextStyle::bodyMedium, this))
        .boundingRect(QRectF(0, 0, std::max(1.0, width - 2 * inner), 10000), Qt::TextWordWrap, text());
}

int ConversationBanner::heightForWidth(int width) const {
    return static_cast<int>(std::ceil(textRect(width).height() + 2 * inner));
}

QSize ConversationBanner::sizeHint() const {
    return {358, heightForWidth(358)};
}

void ConversationBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12);
    painter.fillPath(shape, colorFromARGB(OrviColour::raisedSurface));
    painter.setPen(QPen(accent_, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(shape);
    painter.setFont(conversationStyle::fontOf(OrviTextStyle::bodyMedium, this));
    painter.setPen(colorFromARGB(OrviColour::text));
    painter.drawText(QRectF(rect()).adjusted(inner, inner, -inner, -inner),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
}

} // namespace orvi
