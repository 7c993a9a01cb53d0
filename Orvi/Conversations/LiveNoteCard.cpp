#include "Orvi/Conversations/LiveNoteCard.h"

#include "Orvi/Conversations/ConversationStyle.h"
#include "Orvi/DesignSystem/Initials.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/PlayAnimation.h"
#include "OrviPlatform/UI/Shapes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

using namespace conversationStyle;

constexpr double avatar = 44;

} // namespace

LiveNoteCard::LiveNoteCard(QString name, bool enabled, std::function<void()> join, QWidget* parent)
    : QWidget(parent), button_(new OrviPillButton(
                           "conversation_join", OrviPillButton::Style::filled, {.minimumHeight = 44},
                           [this] { runJoin(); }, this)) {
    accessibility::setIdentifier(this, "conversation.live");
    accessibility::setIdentifier(button_, "conversation.live.join");
    set(std::move(name), enabled, std::move(join));
}

LiveNoteCard::~LiveNoteCard() = default;

void LiveNoteCard::set(QString name, bool enabled, std::function<void()> join) {
    name_ = std::move(name);
    enabled_ = enabled;
    join_ = std::move(join);
    button_->setEnabled(enabled_);
    accessibility::setLabel(this, drawingNowText() + ", " + localized("conversation_live_now"));
    updateGeometry();
    update();
}

QString LiveNoteCard::drawingNowText() const {
    return localizedFormat("conversation_drawing_now", {isolatedName(name_)});
}

QSize LiveNoteCard::sizeHint() const {
    constexpr int width = 320;
    return {width, heightForWidth(width)};
}

int LiveNoteCard::heightForWidth(int width) const {
    const double texts = QFontMetricsF(fontOf(OrviTextStyle::titleMedium, this)).height() *
                             double(titleLinesAt(width).size()) +
                         2 + QFontMetricsF(fontOf(OrviTextStyle::bodySmall, this)).height();
    return static_cast<int>(
        std::ceil(std::max({avatar, texts, double(button_->sizeHint().height())}) + 2 * wideCardPadding));
}

double LiveNoteCard::titleRoom(double width) const {
    const double right = width - wideCardPadding - button_->sizeHint().width() - wideCardGap - 8;
    return std::max(0.0, right - (wideCardPadding + avatar + wideCardGap + 16));
}

QStringList LiveNoteCard::titleLinesAt(double width) const {
    const QFont font = fontOf(OrviTextStyle::titleMedium, this);
    const double room = titleRoom(width);
    const QString text = drawingNowText();
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Beside the Join button a name and its "is drawing now" rarely fit on one line.
    constexpr qsizetype mostLines = 3;
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < mostLines;
         line = layout.createLine()) {
        line.setLineWidth(room);
        const bool last = lines.size() == mostLines - 1;
        // The last line takes the rest, cut at its end only when even all the lines are too short.
        const QString rest = text.mid(line.textStart(), last ? -1 : line.textLength());
        lines << (last ? QFontMetricsF(font).elidedText(rest.trimmed(), Qt::ElideRight, room)
                       : rest.trimmed());
    }
    layout.endLayout();
    return lines;
}

void LiveNoteCard::showEvent(QShowEvent*) {
    dot_ = 1;
    pulse_ = repeatAnimation(Animation::easeInOut(pulseSeconds), true, this, [this](double f) {
        dot_ = 1 - (1 - dimOpacity) * f;
        update();
    });
}

void LiveNoteCard::hideEvent(QHideEvent*) {
    pulse_.reset();
}

void LiveNoteCard::resizeEvent(QResizeEvent*) {
    const QSize size = button_->sizeHint();
    button_->setGeometry(width() - static_cast<int>(wideCardPadding) - size.width(),
                         (height() - size.height()) / 2, size.width(), size.height());
}

void LiveNoteCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QPainterPath shape = continuousRoundedRect(card, 16);
    painter.fillPath(shape, colorFromARGB(OrviColour::surface));
    painter.setPen(QPen(colorFromARGB(OrviColour::accent), 2));
    painter.drawPath(shape);

    const QRectF disc(wideCardPadding, (height() - avatar) / 2, avatar, avatar);
    painter.setPen(QPen(colorFromARGB(OrviColour::accent), 2));
    painter.setBrush(colorFromARGB(OrviColour::surface));
    painter.drawEllipse(disc);
    const QFont title = fontOf(OrviTextStyle::titleMedium, this);
    painter.setFont(title);
    painter.setPen(colorFromARGB(OrviColour::text));
    painter.drawText(disc, Qt::AlignCenter, initials(name_));

    const QFont body = fontOf(OrviTextStyle::bodySmall, this);
    const QStringList lines = titleLines();
    const double lineHeight = QFontMetricsF(title).height();
    const double titleHeight = lineHeight * double(lines.size());
    const double bodyHeight = QFontMetricsF(body).height();
    const double left = disc.right() + wideCardGap;
    const double top = (height() - titleHeight - 2 - bodyHeight) / 2;
    painter.setPen(Qt::NoPen);
    QColor dot = colorFromARGB(OrviColour::accent);
    dot.setAlpha(static_cast<int>(std::lround(255 * dot_)));
    painter.setBrush(dot);
    painter.drawEllipse(QRectF(left, top + lineHeight / 2 - 4, 8, 8));
    const double textLeft = left + 16;
    const double room = titleRoom(width());
    painter.setPen(colorFromARGB(OrviColour::text));
    for (qsizetype line = 0; line < lines.size(); ++line) {
        painter.drawText(QRectF(textLeft, top + lineHeight * double(line), room, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[line]);
    }
    painter.setFont(body);
    painter.setPen(colorFromARGB(OrviColour::muted));
    painter.drawText(QRectF(left, top + titleHeight + 2, std::max(0.0, textLeft + room - left), bodyHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, localized("conversation_live_now"));
}

void LiveNoteCard::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void LiveNoteCard::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) {
        runJoin();
    }
}

void LiveNoteCard::runJoin() {
    if (enabled_ && join_) {
        const auto join = join_; // joining may rebuild the list that holds this card
        join();
    }
}

} // namespace orvi
