#include "Orvi/DesignSystem/OrviTextField.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvi {

namespace {
constexpr int iconSize = 24;
constexpr qreal fieldRadius = 16;
} // namespace

// The field's row: its background and border are painted here.
class OrviTextField::Row : public QWidget {
  public:
    explicit Row(OrviTextField* field) : QWidget(field), field_(field) { setMinimumHeight(64); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), fieldRadius),
                         colorFromARGB(OrviColour::fieldSurface));
        qreal inset = field_->borderWidth() / 2.0;
        painter.strokePath(
            continuousRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), fieldRadius - inset),
            QPen(colorFromARGB(field_->borderColour()), field_->borderWidth()));
    }

  private:
    OrviTextField* field_;
};

OrviTextField::OrviTextField(const QString& placeholderKey, std::optional<OrviIcon> icon,
                             const QString& identifier, QWidget* parent)
    : QWidget(parent), row_(new Row(this)), iconName_(icon), input_(new QLineEdit(row_)),
      toggle_(new QToolButton(row_)),
      message_(new OrviText({}, OrviTextStyle::bodySmall, ThemeColour::fixed(OrviColour::muted), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(row_);
    auto* messageRow = new QHBoxLayout;
    messageRow->setContentsMargins(16, 0, 0, 0);
    messageRow->addWidget(message_);
    column->addLayout(messageRow);

    auto* rowLayout = new QHBoxLayout(row_);
    rowLayout->setSpacing(12);
    if (icon) {
        icon_ = new QLabel(row_);
        icon_->setFixedSize(iconSize, iconSize);
        icon_->setPixmap(iconImage(*icon, colorFromARGB(OrviColour::muted), QSize(iconSize, iconSize)));
        accessibility::setHidden(icon_);
        rowLayout->addWidget(icon_);
    }
    QString placeholder = localized(placeholderKey);
    input_->setPlaceholderText(placeholder);
    input_->setAccessibleName(placeholder);
    input_->setObjectName(identifier);
    input_->setFrame(false);
    input_->setFont(applied(OrviTextStyle::bodyLarge, UIEnvironment::shared().contentSizeCategory()).font);
    rowLayout->addWidget(input_, 1);
    toggle_->setObjectName(identifier + ".visibility");
    toggle_->setFixedSize(44, 44);
    toggle_->setIconSize(QSize(iconSize, iconSize));
    toggle_->setAutoRaise(true);
    toggle_->setStyleSheet("QToolButton { border: none; background: transparent; }");
    rowLayout->addWidget(toggle_);
    connect(toggle_, &QAbstractButton::clicked, this, [this] {
        if (secure_ && secure_->toggle) {
            secure_->toggle();
        }
    });
    connect(input_, &QLineEdit::textEdited, this, &OrviTextField::textEdited);
    connect(&UIEnvironment::shared(), &ObservableObject::changed, this, [this] {
        input_->setFont(
            applied(OrviTextStyle::bodyLarge, UIEnvironment::shared().contentSizeCategory()).font);
    });
    refresh();
}

QString OrviTextField::text() const {
    return input_->text();
}
void OrviTextField::setText(const QString& text) {
    if (input_->text() != text) {
        input_->setText(text);
    }
}

void OrviTextField::setHelper(std::optional<QString> helper) {
    helper_ = std::move(helper);
    refresh();
}

void OrviTextField::setError(std::optional<QString> error) {
    error_ = std::move(error);
    refresh();
}

void OrviTextField::setSecure(std::optional<SecureEntry> secure) {
    secure_ = std::move(secure);
    refresh();
}

void OrviTextField::setFocused(bool focused) {
    focused_ = focused;
    refresh();
}

uint32_t OrviTextField::borderColour() const {
    if (error_) {
        return OrviColour::error;
    }
    return focused_ ? OrviColour::accent : OrviColour::outline;
}

int OrviTextField::borderWidth() const {
    return focused_ || error_ ? 2 : 1;
}

std::optional<QString> OrviTextField::message() const {
    return error_ ? error_ : helper_;
}

void OrviTextField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}

void OrviTextField::refresh() {
    QPalette palette = input_->palette();
    palette.setColor(QPalette::Text, colorFromARGB(isEnabled() ? OrviColour::text : OrviColour::muted));
    palette.setColor(QPalette::PlaceholderText, colorFromARGB(OrviColour::muted));
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Highlight, colorFromARGB(OrviColour::accent));
    input_->setPalette(palette);

    bool masked = secure_ && !secure_->visible;
    input_->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    toggle_->setVisible(secure_.has_value());
    if (secure_) {
        OrviIcon icon = secure_->visible ? OrviIcon::eye : OrviIcon::eyeOff;
        toggle_->setIcon(iconImage(icon, colorFromARGB(OrviColour::muted), QSize(iconSize, iconSize)));
        toggle_->setAccessibleName(
            localized(secure_->visible ? "common_hide_password" : "common_show_password"));
    }
    row_->layout()->setContentsMargins(16, 0, secure_ ? 4 : 16, 0);

    auto shown = message();
    message_->setText(shown.value_or(QString()));
    message_->setColour(ThemeColour::fixed(error_ ? OrviColour::error : OrviColour::muted));
    message_->setVisible(shown.has_value());
    row_->update();
}

SheetGrabber::SheetGrabber(QWidget* parent) : QWidget(parent) {
    setObjectName("sheet.grabber");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void SheetGrabber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.4);
    painter.fillPath(capsule(QRectF(0, 10, 24, 4)), colorFromARGB(OrviColour::muted));
}

} // namespace orvi
