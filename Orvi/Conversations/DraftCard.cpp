#include "Orvi/Conversations/DraftCard.h"

#include "Orvi/Conversations/CardPicture.h"
#include "Orvi/Conversations/ConversationStyle.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Shapes.h"

#include <QPainter>

namespace orvi {

namespace {

using namespace conversationStyle;

constexpr QSizeF thumbnailSize(54, 72);

QString failureReason(NewNoteFailure failure) {
    switch (failure) {
    case NewNoteFailure::photo:
        return localized("new_note_failure_photo");
    case NewNoteFailure::create:
        return localized("new_note_failure_create");
    case NewNoteFailure::queue:
        return localized("new_note_failure_queue");
    }
    return {};
}

} // namespace

DraftCard::DraftCard(std::optional<InProgress> draft, bool posting, std::optional<NewNoteFailure> failure,
                     std::function<void()> open, QWidget* parent)
    : QAbstractButton(parent) {
    accessibility::setIdentifier(this, "conversation.draft");
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (open_) {
            const auto open = open_; // opening may rebuild the list that holds this card
            open();
        }
    });
    set(std::move(draft), posting, failure, std::move(open));
}

void DraftCard::set(std::optional<InProgress> draft, bool posting, std::optional<NewNoteFailure> failure,
                    std::function<void()> open) {
    const bool newPicture = !draft_ || !draft || draft_->picture != draft->picture || !thumbnail_;
    draft_ = std::move(draft);
    posting_ = posting;
    failure_ = failure;
    open_ = std::move(open);
    if (newPicture) {
        thumbnail_.reset();
        if (draft_ && draft_->picture) {
            QImage image(QString::fromStdString(draft_->picture->string()));
            if (!image.isNull()) {
                thumbnail_ = std::move(image);
            }
        }
    }
    accessibility::setLabel(this, titleText(posting_) + ", " + statusText(posting_, failure_));
    accessibility::setValue(this, accessibilityState(posting_, failure_));
    updateGeometry();
    update();
}

QString DraftCard::titleText(bool posting) {
    return localized(posting ? "conversation_posting" : "conversation_in_progress");
}

QString DraftCard::statusText(bool posting, std::optional<NewNoteFailure> failure) {
    if (posting) {
        return localized("conversation_sending");
    }
    if (!failure) {
        return localized("conversation_only_here");
    }
    return localizedFormat("conversation_post_failed", {failureReason(*failure)});
}

QString DraftCard::accessibilityState(bool posting, std::optional<NewNoteFailure> failure) {
    if (posting) {
        return QStringLiteral("posting");
    }
    return failure ? QStringLiteral("failed") : QStringLiteral("saved");
}

QSize DraftCard::sizeHint() const {
    const double texts = QFontMetricsF(fontOf(OrviTextStyle::titleMedium, this)).height() + 2 +
                         2 * QFontMetricsF(fontOf(OrviTextStyle::bodySmall, this)).height();
    return QSizeF(320,
                  std::max({96.0, thumbnailSize.height() + 2 * wideCardPadding, texts + 2 * wideCardPadding}))
        .toSize();
}

void DraftCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = failure_ ? colorFromARGB(OrviColour::error) : colorFromARGB(OrviColour::accent);
    const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16);
    painter.fillPath(shape, colorFromARGB(OrviColour::surface));
    painter.setPen(QPen(border, 2));
    painter.drawPath(shape);

    const QRectF thumb(QPointF(wideCardPadding, (height() - thumbnailSize.height()) / 2), thumbnailSize);
    const QPainterPath thumbShape = continuousRoundedRect(thumb, 10);
    painter.save();
    painter.setClipPath(thumbShape);
    if (thumbnail_) {
        CardPicture::paint(painter, thumb, *thumbnail_);
    } else {
        painter.fillPath(thumbShape, paper);
    }
    painter.restore();

    double right = width() - wideCardPadding;
    if (failure_) {
        right -= 12;
        painter.drawPixmap(QPointF(right, height() / 2.0 - 6),
                           iconImage(OrviIcon::refreshCw, colorFromARGB(OrviColour::error), QSize(12, 12)));
        right -= wideCardGap;
    }
    const double left = thumb.right() + wideCardGap;
    const QFont title = fontOf(OrviTextStyle::titleMedium, this);
    const QFont body = fontOf(OrviTextStyle::bodySmall, this);
    const double titleHeight = QFontMetricsF(title).height();
    const double width = std::max(0.0, right - left);
    const QRectF status = QFontMetricsF(body).boundingRect(QRectF(0, 0, width, 1000), Qt::TextWordWrap,
                                                           statusText(posting_, failure_));
    const double bodyHeight = std::min(status.height(), 2 * QFontMetricsF(body).height());
    const double top = (height() - titleHeight - 2 - bodyHeight) / 2;
    painter.setFont(title);
    painter.setPen(colorFromARGB(OrviColour::text));
    painter.drawText(QRectF(left, top, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     titleText(posting_));
    painter.setFont(body);
    painter.setPen(failure_ ? colorFromARGB(OrviColour::error) : colorFromARGB(OrviColour::muted));
    painter.drawText(QRectF(left, top + titleHeight + 2, width, bodyHeight), Qt::AlignLeft | Qt::TextWordWrap,
                     statusText(posting_, failure_));
}

} // namespace orvi
