#include "OrviPlatform/UI/Overlays.h"

#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/Label.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace orvi {

namespace {
const QColor dim(0, 0, 0, 102);
const QColor surface(0x1D, 0x23, 0x1E);
constexpr int sheetRadius = 24;
constexpr double sheetSlideSeconds = 0.35;
} // namespace

Overlay::Overlay(QWidget* host, std::function<void()> onDismiss)
    : QWidget(host), onDismiss_(std::move(onDismiss)), focusBefore_(QApplication::focusWidget()) {
    host->installEventFilter(this);
    setGeometry(host->rect());
    show();
    raise();
    // The keyboard is the overlay's while it shows: no key reaches a control behind it.
    setFocus(Qt::OtherFocusReason);
}

void Overlay::dismiss() {
    if (dismissed_) {
        return;
    }
    dismissed_ = true;
    if (onDismiss_) {
        onDismiss_();
    }
    // The keyboard goes back where it was, unless the dismissal moved it on.
    QWidget* focus = QApplication::focusWidget();
    if (focusBefore_ && (!focus || focus == this || isAncestorOf(focus))) {
        focusBefore_->setFocus(Qt::OtherFocusReason);
    }
    if (slides_ && !UIEnvironment::shared().reduceMotion() && isVisible()) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        slide(presentationOffset_, height(), [this] { deleteLater(); });
        return;
    }
    hide();
    deleteLater();
}

void Overlay::slideIn() {
    slides_ = true;
    if (!UIEnvironment::shared().reduceMotion()) {
        slide(height(), 0, {});
    }
}

void Overlay::slide(int from, int to, std::function<void()> finished) {
    if (slide_) {
        slide_->stop();
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(Animation::easeInOut(sheetSlideSeconds).durationMs());
    connect(animation, &QVariantAnimation::valueChanged, this, [this, from, to](const QVariant& value) {
        double t = Animation::easeInOut(sheetSlideSeconds).value(value.toDouble() * sheetSlideSeconds);
        presentationOffset_ = static_cast<int>(std::lround(from + (to - from) * t));
        layoutContent();
        update();
    });
    if (finished) {
        connect(animation, &QVariantAnimation::finished, this, std::move(finished));
    }
    presentationOffset_ = from;
    layoutContent();
    slide_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool Overlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutContent();
    }
    return QWidget::eventFilter(watched, event);
}

Sheet::Sheet(QWidget* host, QWidget* content, QWidget* grabber, std::function<void()> onDismiss)
    : Overlay(host, std::move(onDismiss)), panel_(new QWidget(this)) {
    setObjectName("sheet");
    panel_->setObjectName("sheet.panel");
    panel_->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, UIEnvironment::shared().safeAreaInsets().bottom());
    column->setSpacing(0);
    if (grabber) {
        column->addWidget(grabber, 0, Qt::AlignHCenter);
    }
    column->addWidget(content);
    panel_->installEventFilter(this);
    panel_->show();
    layoutContent();
    slideIn();
}

void Sheet::setLargeDetent(bool large) {
    large_ = large;
    layoutContent();
    update();
}

void Sheet::layoutContent() {
    const int room = this->height() - UIEnvironment::shared().safeAreaInsets().top();
    // Wrapped texts need more height the narrower the sheet is: ask at the width it gets.
    const int wanted =
        panel_->hasHeightForWidth() ? panel_->heightForWidth(width()) : panel_->sizeHint().height();
    int height = large_ ? room : std::min(std::max(wanted, panel_->minimumSizeHint().height()), room);
    panel_->setGeometry(0, this->height() - height + offset_ + presentationOffset(), width(), height);
    // Content that fills its own background would cover the rounded top corners: clip it to them.
    if (panel_->size() != maskedSize_) {
        maskedSize_ = panel_->size();
        QPainterPath shape = continuousRoundedRect(
            QRectF(QPointF(0, 0), QSizeF(maskedSize_)).adjusted(0, 0, 0, sheetRadius), sheetRadius);
        panel_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}

void Sheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), dim);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF shape = QRectF(panel_->geometry()).adjusted(0, 0, 0, sheetRadius); // square bottom corners
    painter.fillPath(continuousRoundedRect(shape, sheetRadius), surface);
}

void Sheet::mousePressEvent(QMouseEvent* event) {
    if (!panel_->geometry().contains(event->position().toPoint())) {
        dismiss();
    }
}

bool Sheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched != panel_) {
        return Overlay::eventFilter(watched, event);
    }
    // Only the panel's mouse events move the sheet; its other events are not to be read as them.
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        dragStart_ = mouse->globalPosition().y();
        return true;
    case QEvent::MouseMove:
        if (dragStart_ >= 0) {
            offset_ = std::max(0, static_cast<int>(mouse->globalPosition().y() - dragStart_));
            layoutContent();
            update();
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (dragStart_ >= 0) {
            int travelled = std::max(0, static_cast<int>(mouse->globalPosition().y() - dragStart_));
            dragStart_ = -1;
            offset_ = 0;
            if (travelled >= panel_->height() / 4) {
                dismiss();
            } else {
                layoutContent();
                update();
            }
        }
        return true;
    default:
        return false;
    }
}

FullScreenCover::FullScreenCover(QWidget* host, QWidget* content, std::function<void()> onDismiss)
    : Overlay(host, std::move(onDismiss)), content_(content) {
    setObjectName("cover");
    content_->setParent(this);
    content_->show();
    layoutContent();
    slideIn();
}

void FullScreenCover::layoutContent() {
    content_->setGeometry(rect().translated(0, presentationOffset()));
}

Alert::Alert(QWidget* host, const QString& title, const QString& message, std::vector<Button> buttons)
    : Overlay(host, {}), card_(new QWidget(this)) {
    setObjectName("alert");
    // The texts are in the application's face (the app sets its own) at an alert's sizes.
    card_->setStyleSheet("QLabel { color: #F2F5F1; font-size: 15px; }"
                         " QLabel[objectName=\"alert.title\"] { font-size: 17px; font-weight: 700; }"
                         " QPushButton { color: #A6D96A; background: transparent;"
                         " border: none; min-height: 44px; font-size: 17px; font-weight: 600; }"
                         " QPushButton[role=\"destructive\"] { color: #E5645A; }"
                         " QPushButton[role=\"cancel\"] { font-weight: 800; }");
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(20, 20, 20, 8);
    auto* heading = new Label(title, card_);
    heading->setObjectName("alert.title");
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    column->addWidget(heading);
    if (!message.isEmpty()) {
        auto* body = new Label(message, card_);
        body->setObjectName("alert.message");
        body->setAlignment(Qt::AlignCenter);
        body->setWordWrap(true);
        column->addWidget(body);
    }
    for (Button& button : buttons) {
        auto* push = new QPushButton(button.title, card_);
        push->setObjectName(button.identifier);
        // Its title whole, whichever lines it is shown on.
        push->setAccessibleName(button.title);
        push->setProperty("title", button.title);
        push->setProperty("role", button.role == Role::destructive ? "destructive"
                                  : button.role == Role::cancel    ? "cancel"
                                                                   : "standard");
        connect(push, &QPushButton::clicked, this, [this, action = std::move(button.action)] {
            if (action) {
                action();
            }
            dismiss();
        });
        column->addWidget(push);
    }
    // Made after the layer was shown, so it shows only when told.
    card_->show();
    layoutContent();
    if (QAbstractButton* answer = defaultButton()) {
        answer->setFocus(Qt::OtherFocusReason);
    }
}

QAbstractButton* Alert::defaultButton() const {
    QAbstractButton* cancel = nullptr;
    for (auto* button : card_->findChildren<QAbstractButton*>()) {
        const QString role = button->property("role").toString();
        if (role == "standard") {
            return button;
        }
        if (role == "cancel" && !cancel) {
            cancel = button;
        }
    }
    return cancel;
}

void Alert::layoutContent() {
    int cardWidth = std::min(270, width() - 48);
    // A title wider than the card goes on as many lines as it needs, broken between words.
    const int titleWidth = cardWidth - 40;
    for (auto* button : card_->findChildren<QPushButton*>()) {
        button->ensurePolished();
        const QFontMetrics metrics(button->font());
        QStringList lines;
        for (const QString& word : button->property("title").toString().split(' ')) {
            if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + ' ' + word) <= titleWidth) {
                lines.back() += ' ' + word;
            } else {
                lines << word;
            }
        }
        button->setText(lines.join('\n'));
        button->setMinimumHeight(std::max(44, static_cast<int>(lines.size()) * metrics.lineSpacing() + 16));
    }
    int cardHeight =
        card_->heightForWidth(cardWidth) > 0 ? card_->heightForWidth(cardWidth) : card_->sizeHint().height();
    card_->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}

void Alert::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), dim);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(card_->geometry()), 14), surface);
}

} // namespace orvi
