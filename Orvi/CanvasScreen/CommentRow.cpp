#include "Orvi/CanvasScreen/CommentRow.h"

#include "Orvi/CanvasScreen/ParticipantBubbles.h"
#include "Orvi/DesignSystem/RoundedFill.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

constexpr uint32_t otherFill = 0xFFF6F3EA;
constexpr int avatarSide = 32;

// The comment's text on its rounded card; it keeps its taps.
class Bubble : public QWidget {
  public:
    Bubble(const QString& text, bool own, int widest) : fill_(own ? OrviColour::iconDisc : otherFill) {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(12, 8, 12, 8);
        auto* body = new OrviText(text, OrviTextStyle::bodyLarge,
                                  ThemeColour::fixed(own ? OrviColour::text : OrviColour::background));
        // Comments are other people's words: never rich text.
        body->setTextFormat(Qt::PlainText);
        body->setWordWrap(true);
        // As wide as the text on one line, wrapping only beyond the row's width.
        const QFont font = fontOf(OrviTextStyle::bodyLarge);
        const int natural = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 2;
        body->setFixedWidth(std::clamp(natural, 1, std::max(1, widest - 24)));
        line->addWidget(body);
    }

  protected:
    void paintEvent(QPaintEvent*) override { paintRoundedFill(*this, 16, colorFromARGB(fill_)); }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

  private:
    uint32_t fill_;
};

class Avatar : public QWidget {
  public:
    explicit Avatar(QString initials) : initials_(std::move(initials)) {
        setFixedSize(avatarSide, avatarSide);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        accessibility::setHidden(this);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colorFromARGB(OrviColour::accent), 1));
        painter.setBrush(colorFromARGB(OrviColour::iconDisc));
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        QFont font = fontOf(OrviTextStyle::labelSmall);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(colorFromARGB(OrviColour::text));
        painter.drawText(rect(), Qt::AlignCenter, initials_);
    }

  private:
    QString initials_;
};

// The failure of an own comment, a tap on which sends it again.
OrviTextAction* retryButton(std::function<void()> retry) {
    auto* button = new OrviTextAction(
        {}, OrviColour::error, std::nullopt,
        {.minimumHeight = 44, .horizontalPadding = 0, .style = OrviTextStyle::labelSmall}, std::move(retry));
    button->setText(localized("comments_could_not_save") + QStringLiteral(" \u00B7 ") +
                    localized("comments_retry"));
    accessibility::setIdentifier(button, "canvas.comment-retry");
    return button;
}

OrviText* caption(const QString& text, ThemeColour colour) {
    auto* label = new OrviText(text, OrviTextStyle::labelSmall, colour);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

QString CommentRow::age(int64_t createdAt, int64_t now) {
    const int64_t seconds = (now - createdAt) / 1000;
    if (seconds < 60) {
        return localized("comments_just_now");
    }
    if (seconds < 3600) {
        return localizedFormat("comments_minutes_ago", {QString::number(seconds / 60)});
    }
    if (seconds < 86400) {
        return localizedFormat("comments_hours_ago", {QString::number(seconds / 3600)});
    }
    return localizedFormat("comments_days_ago", {QString::number(seconds / 86400)});
}

QString CommentRow::initials(const QString& name) {
    return ParticipantBubbles::initials(name);
}

CommentRow::CommentRow(const NoteComment& comment, const CanvasModel& model, int64_t now, int width,
                       std::function<void()> retry, QWidget* parent)
    : QWidget(parent), comment_(comment) {
    const bool own = comment.authorUserId == model.setup().author().userID;
    QString name;
    if (own) {
        name = localized("common_you");
    } else {
        const auto& names = model.live().participantNames();
        const auto found = names.find(comment.authorUserId);
        name = found != names.end() && !found->second.empty() ? QString::fromStdString(found->second)
                                                              : localized("common_someone");
    }
    const bool pending = comment.state == CommentState::captured || comment.state == CommentState::queued;
    const bool blocked = comment.state == CommentState::blocked;

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 0);
    const Qt::Alignment side = own ? Qt::AlignTrailing : Qt::AlignLeading;
    column->addWidget(caption(name, ThemeColour::fixed(OrviColour::muted)), 0, side);
    const int widest = own ? width : width - avatarSide - 8;
    column->addWidget(new Bubble(QString::fromStdString(comment.body), own, widest), 0, side);
    if (own && pending) {
        column->addWidget(caption(localized("comments_sending"), ThemeColour::fixed(OrviColour::notice)), 0,
                          side);
    } else if (own && blocked) {
        column->addWidget(retryButton(std::move(retry)), 0, side);
    } else {
        column->addWidget(caption(age(comment.clientCreatedAt, now), OrviColour::dimmedAdaptive), 0, side);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (own) {
        row->addStretch(1);
        row->addLayout(column);
    } else {
        row->addWidget(new Avatar(initials(name)), 0, Qt::AlignTop);
        row->addLayout(column);
        row->addStretch(1);
    }
    accessibility::setLabel(this, name + QStringLiteral(", ") + QString::fromStdString(comment.body));
}

} // namespace orvi
