#include "Orvi/CanvasScreen/CommentBubbleView.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvi {

namespace {

constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 8;
constexpr int lines = 2;

} // namespace

CommentBubbleView::CommentBubbleView(const QString& name, const QString& text, QWidget* parent)
    : QWidget(parent) {
    accessibility::setIdentifier(this, "canvas.comment-bubble");
    accessibility::setLabel(this, localizedFormat("comments_bubble_description", {name, text}));
    text_ = new OrviText(text, OrviTextStyle::bodySmall, ThemeColour::fixed(OrviColour::text), this);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    const QFontMetricsF metrics(text_->font());
    text_->setMaximumHeight(static_cast<int>(std::ceil(metrics.lineSpacing() * lines)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->addWidget(text_);
    setMaximumWidth(widest);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CommentBubbleView::sizeHint() const {
    const int textWidth = widest - 2 * horizontalPadding;
    const int textHeight = std::min(text_->heightForWidth(textWidth), text_->maximumHeight());
    return {widest, textHeight + 2 * verticalPadding};
}

void CommentBubbleView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, 16, 16);
    painter.fillPath(path, colorFromARGB(OrviColour::surface));
    painter.setPen(QPen(colorFromARGB(OrviColour::accent), 1));
    painter.drawPath(path);
}

} // namespace orvi
