#include "Orvi/CanvasScreen/CommentsThread.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/CanvasScreen/CommentRow.h"
#include "Orvi/CanvasScreen/CommentsKeyboard.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvi {

namespace {

constexpr int padding = 16;
constexpr double tapSlop = 10;

} // namespace

CommentsThread::CommentsThread(CanvasModel& model, CommentsKeyboard& keyboard, QWidget* parent)
    : QWidget(parent), model_(model), keyboard_(keyboard) {
    accessibility::setIdentifier(this, "canvas.comments-thread");
    closer_ = new QWidget(this);
    closer_->setAttribute(Qt::WA_TransparentForMouseEvents);
    accessibility::setIdentifier(closer_, "canvas.comments-close");
    accessibility::setLabel(closer_, localized("comments_close"));
    accessibility::setActions(closer_,
                              {{localized("comments_close"), [this] { model_.comments().closeComments(); }}});

    empty_ = new QWidget(this);
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setContentsMargins(32, 0, 32, 0);
    emptyColumn->setSpacing(8);
    emptyColumn->addStretch(1);
    auto* icon = new QLabel;
    icon->setObjectName("icon");
    emptyColumn->addWidget(icon, 0, Qt::AlignHCenter);
    auto* words = new OrviText({}, OrviTextStyle::bodyLarge, ThemeColour::fixed(OrviColour::muted));
    words->setObjectName("words");
    words->setAlignment(Qt::AlignHCenter);
    words->setWordWrap(true);
    emptyColumn->addWidget(words);
    emptyColumn->addStretch(1);

    list_ = new QScrollArea(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setWidgetResizable(true);
    list_->setStyleSheet("background: transparent;");
    content_ = new QWidget;
    rows_ = new QVBoxLayout(content_);
    rows_->setContentsMargins(padding, padding, padding, padding);
    rows_->setSpacing(12);
    // A short thread sits at the bottom of the area.
    rows_->addStretch(1);
    list_->setWidget(content_);

    connect(&model_, &ObservableObject::changed, this, &CommentsThread::refresh);
    connect(&keyboard_, &ObservableObject::changed, this, &CommentsThread::place);
    refresh();
}

void CommentsThread::drop(CommentRow* row) {
    // A row may be let go of during a tap on its own retry: it goes once the tap is over.
    rows_->removeWidget(row);
    row->hide();
    row->deleteLater();
}

double CommentsThread::bottomPadding(double lift) {
    return std::max(0.0, lift - 8);
}

void CommentsThread::retry() {
    model_.comments().retryBlockedComments();
}

void CommentsThread::refresh() {
    const auto& thread = model_.comments().commentThread();
    empty_->setVisible(thread.empty());
    list_->setVisible(!thread.empty());
    if (thread.empty()) {
        const bool can = model_.comments().canComment();
        empty_->findChild<QLabel*>("icon")->setPixmap(iconImage(
            can ? OrviIcon::messageCircle : OrviIcon::lock, colorFromARGB(OrviColour::muted), QSize(32, 32)));
        empty_->findChild<OrviText*>("words")->setText(
            localized(can ? "comments_empty" : "comments_unavailable"));
    }
    // Rows of comments that did not change stay as they are.
    const bool same =
        shown_.size() == thread.size() &&
        std::ranges::equal(shown_, thread, [](const CommentRow* row, const NoteComment& comment) {
            return row->comment() == comment;
        });
    if (!same) {
        std::vector<CommentRow*> rows;
        const int64_t now =
            model_.setup().services().comments ? model_.setup().services().comments->now() : 0;
        const int width = std::max(0, this->width() - 2 * padding);
        for (const NoteComment& comment : thread) {
            const auto kept =
                std::ranges::find_if(shown_, [&](CommentRow* row) { return row->comment() == comment; });
            if (kept != shown_.end()) {
                rows.push_back(*kept);
                shown_.erase(kept);
            } else {
                rows.push_back(new CommentRow(comment, model_, now, width, [this] { retry(); }));
            }
        }
        for (CommentRow* gone : shown_) {
            drop(gone);
        }
        for (CommentRow* row : rows) {
            rows_->removeWidget(row);
        }
        for (CommentRow* row : rows) {
            rows_->addWidget(row);
        }
        shown_ = std::move(rows);
    }
    const std::optional<std::string> last =
        thread.empty() ? std::nullopt : std::optional(thread.back().commentId);
    if (last != lastComment_) {
        const bool first = !lastComment_.has_value();
        lastComment_ = last;
        // The list opens at its bottom and follows the user's own new comments there.
        if (last && (first || thread.back().authorUserId == model_.setup().author().userID)) {
            content_->adjustSize();
            list_->verticalScrollBar()->setValue(list_->verticalScrollBar()->maximum());
        }
    }
}

void CommentsThread::place() {
    closer_->setGeometry(rect());
    empty_->setGeometry(rect());
    const int bottom = int(bottomPadding(keyboard_.lift()));
    list_->setGeometry(0, 0, width(), std::max(0, height() - bottom));
}

void CommentsThread::resizeEvent(QResizeEvent* event) {
    place();
    // The rows wrap to the width: a new width builds them again.
    if (event->oldSize().width() != event->size().width()) {
        for (CommentRow* row : std::exchange(shown_, {})) {
            drop(row);
        }
        refresh();
    }
}

void CommentsThread::mousePressEvent(QMouseEvent* event) {
    pressAt_ = event->position();
}

void CommentsThread::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF moved = event->position() - pressAt_.value_or(event->position());
    pressAt_.reset();
    // A tap beside the comments closes the thread; a drag through the list does not.
    if (std::hypot(moved.x(), moved.y()) < tapSlop) {
        model_.comments().closeComments();
    }
}

} // namespace orvi
