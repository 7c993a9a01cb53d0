#include "Orvi/CanvasScreen/CommentsComposer.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/CanvasScreen/CommentsKeyboard.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviIconButton.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviCore/Drawing/CommentLimits.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

constexpr int leading = 16;
constexpr int columnPadding = 20;
constexpr int sendSide = 44;
constexpr int sendTrailing = 14;
constexpr int fieldPadding = 12;
constexpr int band = 96;
constexpr int mostLines = 3;

// An icon in its square, drawn alike whether it takes taps or not: the composer shows a send it
// cannot take by its colours.
OrviIconButton* iconButton(OrviIcon icon, int side, int iconSide, std::function<void()> action) {
    auto* button = new OrviIconButton(icon, side, QColor(), std::move(action));
    button->setIconSide(iconSide);
    button->setDisabledOpacity(1);
    return button;
}

} // namespace

CommentsComposer::CommentsComposer(CanvasModel& model, CommentsKeyboard& keyboard, QWidget* parent)
    : QWidget(parent), model_(model), keyboard_(keyboard) {
    auto* icon =
        iconButton(OrviIcon::messageCircle, collapsedSide, 24, [this] { model_.comments().closeComments(); });
    accessibility::setIdentifier(icon, "canvas.comments-icon");
    accessibility::setLabel(icon, localized("comments_close"));
    icon->setParent(this);
    icon_ = icon;

    field_ = new QPlainTextEdit(this);
    accessibility::setIdentifier(field_, "canvas.comment-field");
    field_->setPlaceholderText(localized("comments_hint"));
    field_->setFrameShape(QFrame::NoFrame);
    field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    field_->setStyleSheet(
        QStringLiteral("background: transparent; color: %1;").arg(styleSheetColour(OrviColour::text)));
    field_->setFont(fontOf(OrviTextStyle::bodyLarge));
    field_->installEventFilter(this);
    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        const std::string text = field_->toPlainText().toStdString();
        if (text != model_.comments().commentDraft()) {
            model_.comments().setCommentDraft(text);
        }
        place();
    });

    auto* send = iconButton(OrviIcon::send, sendSide, 20, [this] { model_.comments().sendComment(); });
    accessibility::setIdentifier(send, "canvas.comment-send");
    accessibility::setLabel(send, localized("comments_send"));
    send->setParent(this);
    send_ = send;
    // Return sends what the send button would; Shift+Return starts a new line.
    desktop::sendOnReturn(field_, [this] {
        if (canSend(model_)) {
            model_.comments().sendComment();
        }
    });

    auto* problem = new OrviText({}, OrviTextStyle::labelSmall, ThemeColour::fixed(OrviColour::muted), this);
    accessibility::setIdentifier(problem, "canvas.comment-problem");
    problem->setContentsMargins(20, 0, 20, 0);
    problem_ = problem;

    connect(&model_, &ObservableObject::changed, this, &CommentsComposer::refresh);
    connect(&keyboard_, &ObservableObject::changed, this, &CommentsComposer::place);
    refresh();
}

bool CommentsComposer::canSend(const CanvasModel& model) {
    return model.comments().canComment() && !CommentLimits::rejection(model.comments().commentDraft());
}

double CommentsComposer::capsuleBottom(double lift, double capsuleHeight) {
    return lift > 0 ? lift + 8 : (band - capsuleHeight) / 2;
}

void CommentsComposer::setExpanded(bool expanded) {
    expanded_ = expanded;
    refresh();
}

QString CommentsComposer::problemKey() const {
    if (const auto& problem = model_.comments().commentProblem()) {
        return *problem == CommentProblem::threadFull ? "comments_problem_thread_full"
                                                      : "comments_problem_failed";
    }
    if (!model_.comments().canComment() && !model_.comments().commentThread().empty()) {
        return "comments_unavailable";
    }
    return {};
}

void CommentsComposer::refresh() {
    const QString draft = QString::fromStdString(model_.comments().commentDraft());
    if (field_->toPlainText() != draft) {
        field_->setPlainText(draft);
    }
    const bool can = model_.comments().canComment();
    field_->setEnabled(can);
    static_cast<OrviIconButton*>(icon_)->setTint(can ? colorFromARGB(OrviColour::text)
                                                     : colorFromTheme(OrviColour::dimmedAdaptive));
    const bool sendable = canSend(model_);
    send_->setEnabled(sendable);
    auto* send = static_cast<OrviIconButton*>(send_);
    send->setTint(sendable ? colorFromARGB(OrviColour::onAccent)
                           : colorFromTheme(OrviColour::dimmedAdaptive));
    send->setDisc(colorFromARGB(sendable ? OrviColour::accent : OrviColour::raisedSurface));
    const QString key = problemKey();
    auto* problem = static_cast<OrviText*>(problem_);
    problem->setText(key.isEmpty() ? QString() : localized(key));
    problem->setColour(ThemeColour::fixed(key == "comments_problem_thread_full" ? OrviColour::notice
                                          : key == "comments_problem_failed"    ? OrviColour::error
                                                                                : OrviColour::muted));
    problem->setVisible(expanded_ && !key.isEmpty());
    // Collapsed, only the round icon shows; the rest keeps its place, unseen.
    for (QWidget* part : {static_cast<QWidget*>(field_), send_}) {
        part->setVisible(expanded_);
    }
    place();
}

QSize CommentsComposer::capsuleSize() const {
    if (!expanded_) {
        return {collapsedSide, collapsedSide};
    }
    const QFontMetrics metrics(field_->font());
    const int lines = std::clamp(int(field_->document()->lineCount()), 1, mostLines);
    const int fieldHeight = lines * metrics.lineSpacing() + 2 * int(field_->document()->documentMargin());
    return {std::max(0, width() - 2 * leading), std::max(expandedHeight, fieldHeight + 16)};
}

QRect CommentsComposer::capsuleRect() const {
    const QSize capsule = capsuleSize();
    const double bottom = capsuleBottom(keyboard_.lift(), capsule.height());
    return {leading, int(std::lround(height() - bottom - capsule.height())), capsule.width(),
            capsule.height()};
}

void CommentsComposer::place() {
    const QRect capsule = capsuleRect();
    icon_->move(capsule.left(), capsule.top() + (capsule.height() - collapsedSide) / 2);
    const int fieldLeft = capsule.left() + collapsedSide + 1 + fieldPadding;
    const int sendLeft = capsule.right() + 1 - sendTrailing - sendSide;
    field_->setGeometry(fieldLeft, capsule.top() + 8, std::max(0, sendLeft - fieldPadding - fieldLeft),
                        capsule.height() - 16);
    send_->move(sendLeft, capsule.top() + (capsule.height() - sendSide) / 2);
    QRect column = capsule;
    if (problem_->isVisible()) {
        const int lineHeight = problem_->sizeHint().height();
        problem_->setGeometry(capsule.left(), capsule.top() - 6 - lineHeight, capsule.width(), lineHeight);
        column.setTop(problem_->y());
    }
    // The column with its padding takes the touches that reach it; elsewhere they pass beneath.
    setMask(QRegion(column.adjusted(-leading, -columnPadding, leading, columnPadding)));
    update();
}

void CommentsComposer::resizeEvent(QResizeEvent*) {
    place();
}

void CommentsComposer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = capsuleRect();
    const double radius = std::min(capsule.height(), capsule.width()) / 2;
    QPainterPath shape;
    shape.addRoundedRect(capsule, radius, radius);
    painter.fillPath(shape, colorFromARGB(OrviColour::surface));
    painter.setPen(QPen(colorFromARGB(composing_ ? OrviColour::accent : OrviColour::outline), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    if (expanded_) {
        painter.fillRect(QRectF(capsule.left() + collapsedSide, capsule.center().y() - 14, 1, 28),
                         colorFromARGB(OrviColour::outline));
    }
}

void CommentsComposer::mousePressEvent(QMouseEvent* event) {
    // A tap on the column that no control takes goes no further.
    event->accept();
}

bool CommentsComposer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        composing_ = event->type() == QEvent::FocusIn;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvi
