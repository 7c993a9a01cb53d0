#include "Orvi/Conversations/PostingNoteCard.h"

#include "Orvi/Conversations/CardPicture.h"
#include "Orvi/Conversations/ConversationStyle.h"
#include "Orvi/Conversations/NoteCardView.h"
#include "Orvi/Conversations/RetrySpinner.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Shapes.h"

#include <QPainter>

namespace orvi {

namespace {

constexpr double badgeInset = 10;

// The picture of a file, when one can be read from it.
std::optional<QImage> readPicture(const std::optional<std::filesystem::path>& file) {
    if (!file) {
        return std::nullopt;
    }
    QImage image(QString::fromStdString(file->string()));
    return image.isNull() ? std::nullopt : std::optional<QImage>(std::move(image));
}

// The 3 : 4 card fitted into `area`.
QRectF cardIn(const QRectF& area) {
    const QSizeF size = QSizeF(3, 4).scaled(area.size(), Qt::KeepAspectRatio);
    return {area.center() - QPointF(size.width(), size.height()) / 2, size};
}

} // namespace

PostingNoteCard::PostingNoteCard(std::optional<std::filesystem::path> file, QWidget* parent)
    : QWidget(parent), spinner_(new RetrySpinner(this)) {
    accessibility::setIdentifier(this, "conversation.draft");
    accessibility::setLabel(this, localized("conversation_posting"));
    accessibility::setValue(this, "posting");
    accessibility::setHidden(spinner_);
    setFile(std::move(file));
}

void PostingNoteCard::setFile(std::optional<std::filesystem::path> file) {
    if (file == file_ && (picture_ || !file)) {
        return;
    }
    file_ = std::move(file);
    picture_ = readPicture(file_);
    update();
}

void PostingNoteCard::resizeEvent(QResizeEvent*) {
    const QRectF card = cardIn(QRectF(rect()));
    const QPointF centre(card.right() - badgeInset - conversationStyle::badgeSide / 2,
                         card.top() + badgeInset + conversationStyle::badgeSide / 2);
    spinner_->move((centre - QPointF(6, 6)).toPoint());
}

void PostingNoteCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardIn(QRectF(rect()));
    const QPainterPath shape = continuousRoundedRect(card, NoteCardView::corner);
    painter.save();
    painter.setClipPath(shape);
    if (picture_) {
        CardPicture::paint(painter, card, *picture_);
    } else {
        painter.fillRect(card, colorFromARGB(OrviColour::raisedSurface));
    }
    painter.restore();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 153));
    painter.drawEllipse(QRectF(card.right() - badgeInset - conversationStyle::badgeSide,
                               card.top() + badgeInset, conversationStyle::badgeSide,
                               conversationStyle::badgeSide));
    painter.setPen(QPen(colorFromARGB(OrviColour::accent), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(card.adjusted(1, 1, -1, -1), NoteCardView::corner - 1));
}

} // namespace orvi
