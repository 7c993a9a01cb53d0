#include "Orvi/Contacts/SwipeActionsRow.h"

#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>

namespace orvi {

namespace {

// How far a press moves sideways before it counts as a swipe rather than a tap.
constexpr int dragThreshold = 8;

class SwipeButton : public QAbstractButton {
  public:
    SwipeButton(const QString& label, uint32_t fill) : fill_(fill) {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setFont(fontOf(OrviTextStyle::labelLarge));
        accessibility::setLabel(this, label);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(4, 0, -4, 0), 16, 16);
        painter.fillPath(shape, QColor::fromRgba(fill_));
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, text());
    }

  private:
    uint32_t fill_;
};

} // namespace

SwipeActionsRow::SwipeActionsRow(QWidget* content, std::optional<Action> leading,
                                 std::optional<Action> trailing, QWidget* parent)
    : QWidget(parent), content_(content) {
    if (leading) {
        leading_ = actionButton(*leading);
    }
    if (trailing) {
        trailing_ = actionButton(*trailing);
    }
    content_->setParent(this);
    content_->raise();
    watch(content_);
    setOffset(0);
}

QAbstractButton* SwipeActionsRow::actionButton(const Action& action) {
    auto* button = new SwipeButton(action.label, action.fill);
    button->setParent(this);
    accessibility::setIdentifier(button, action.identifier);
    connect(button, &QAbstractButton::clicked, this, [this, run = action.run] {
        setOffset(0);
        run();
    });
    return button;
}

void SwipeActionsRow::watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType()) {
            watch(child);
        }
    }
}

int SwipeActionsRow::heightForWidth(int width) const {
    return content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
}

QSize SwipeActionsRow::sizeHint() const {
    return content_->sizeHint();
}

void SwipeActionsRow::resizeEvent(QResizeEvent*) {
    if (leading_) {
        leading_->setGeometry(0, 0, actionWidth, height());
    }
    if (trailing_) {
        trailing_->setGeometry(width() - actionWidth, 0, actionWidth, height());
    }
    content_->setGeometry(offset_, 0, width(), height());
}

void SwipeActionsRow::setOffset(int offset) {
    const int most = leading_ ? actionWidth : 0;
    const int least = trailing_ ? -actionWidth : 0;
    offset_ = std::clamp(offset, least, most);
    content_->move(offset_, 0);
    // Only the uncovered button shows, so that a translucent card never shows one through.
    if (leading_) {
        leading_->setVisible(offset_ > 0);
    }
    if (trailing_) {
        trailing_->setVisible(offset_ < 0);
    }
}

bool SwipeActionsRow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto* added = static_cast<QChildEvent*>(event)->child(); added->isWidgetType()) {
            watch(added);
        }
        return false;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        pressed_ = mouse->globalPosition().toPoint();
        pressedOffset_ = offset_;
        dragging_ = false;
        if (offset_ != 0) {
            // A tap on an open row only closes it.
            setOffset(0);
            pressed_.reset();
            return true;
        }
        return false;
    }
    case QEvent::MouseMove: {
        if (!pressed_) {
            return false;
        }
        const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *pressed_;
        if (!dragging_ && std::abs(moved.x()) > dragThreshold && std::abs(moved.x()) > std::abs(moved.y())) {
            dragging_ = true;
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
                button->setDown(false);
            }
        }
        if (dragging_) {
            setOffset(pressedOffset_ + moved.x());
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const bool dragged = dragging_;
        pressed_.reset();
        dragging_ = false;
        if (!dragged) {
            return false;
        }
        // Past half a button it stays open; never further than the button.
        setOffset(std::abs(offset_) > actionWidth / 2 ? (offset_ > 0 ? actionWidth : -actionWidth) : 0);
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
            button->setDown(false);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace orvi
