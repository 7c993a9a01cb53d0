#include "Orvi/DesignSystem/OrviButton.h"

#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {
constexpr double minimumTitleScale = 0.6;
constexpr int spinnerSize = 18;

QColor withOpacity(uint32_t argb, double opacity) {
    QColor colour = colorFromARGB(argb);
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}
} // namespace

OrviButton::OrviButton(const QString& titleKey, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent) {
    setText(localized(titleKey));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    connect(&UIEnvironment::shared(), &ObservableObject::changed, this, [this] {
        updateGeometry();
        update();
    });
}

void OrviButton::setText(const QString& title) {
    QAbstractButton::setText(title);
    setAccessibleName(title);
}

void OrviButton::setLoading(bool loading) {
    if (loading_ == loading) {
        return;
    }
    loading_ = loading;
    setDown(false);
    delete spin_.data();
    if (loading_ && !UIEnvironment::shared().reduceMotion()) {
        auto* spin = new QVariantAnimation(this);
        spin->setStartValue(0.0);
        spin->setEndValue(360.0);
        spin->setDuration(900);
        spin->setLoopCount(-1);
        connect(spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
            spinAngle_ = angle.toDouble();
            update();
        });
        spin_ = spin;
        spin->start();
    }
    update();
}

void OrviButton::setImage(const QPixmap& image) {
    image_ = image;
    updateGeometry();
    update();
}

double OrviButton::leadingWidth() const {
    const ButtonLook l = look();
    if (loading_) {
        return spinnerSize + l.imageSpacing;
    }
    return image_.isNull() ? 0 : l.imageSize + l.imageSpacing;
}

QFont OrviButton::titleFont() const {
    return applied(look().titleStyle, shownContentSize(this)).font;
}

double OrviButton::titleWidth() const {
    return QFontMetricsF(titleFont()).horizontalAdvance(text());
}

int OrviButton::heightFor(const ButtonLook& look) const {
    return std::max(look.minimumHeight, static_cast<int>(std::ceil(QFontMetricsF(titleFont()).height())));
}

double OrviButton::titleScale() const {
    double available = width() - 2.0 * look().horizontalPadding - leadingWidth();
    double natural = titleWidth();
    if (natural <= 0 || natural <= available) {
        return 1;
    }
    return std::max(minimumTitleScale, available / natural);
}

QSize OrviButton::sizeHint() const {
    ButtonLook l = look();
    return {static_cast<int>(std::ceil(titleWidth() + leadingWidth())) + 2 * l.horizontalPadding,
            heightFor(l)};
}

QSize OrviButton::minimumSizeHint() const {
    ButtonLook l = look();
    return {static_cast<int>(std::ceil(titleWidth() * minimumTitleScale + leadingWidth())) +
                2 * l.horizontalPadding,
            heightFor(l)};
}

QPainterPath OrviButton::shape() const {
    return continuousRoundedRect(QRectF(rect()), cornerRadius());
}

bool OrviButton::hitButton(const QPoint& position) const {
    return interactive() && shape().contains(position);
}

void OrviButton::keyPressEvent(QKeyEvent* event) {
    if (!interactive()) {
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void OrviButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
    QAbstractButton::changeEvent(event);
}

void OrviButton::paintEvent(QPaintEvent*) {
    ButtonLook l = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(pressOpacity());
    QPainterPath body = shape();
    if (l.fill) {
        painter.fillPath(body, withOpacity(*l.fill, l.fillOpacity));
    }
    if (l.border) {
        QPainterPath inner =
            continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius() - 0.5);
        painter.strokePath(inner, QPen(colorFromARGB(*l.border), 1));
    }

    QFont font = titleFont();
    double scale = titleScale();
    font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * scale))));
    double title = std::min(QFontMetricsF(font).horizontalAdvance(text()),
                            width() - 2.0 * l.horizontalPadding - leadingWidth());
    double rowWidth = leadingWidth() + title;
    double x = (width() - rowWidth) / 2;
    double middle = height() / 2.0;
    if (loading_) {
        QRectF spinner(x, middle - spinnerSize / 2.0, spinnerSize, spinnerSize);
        painter.setPen(QPen(colorFromARGB(l.spinnerTint), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(spinner.adjusted(1.5, 1.5, -1.5, -1.5), static_cast<int>(-spinAngle_ * 16), 270 * 16);
    } else if (!image_.isNull()) {
        QSizeF fitted = QSizeF(image_.size()).scaled(l.imageSize, l.imageSize, Qt::KeepAspectRatio);
        painter.drawPixmap(
            QRectF(QPointF(x + (l.imageSize - fitted.width()) / 2, middle - fitted.height() / 2), fitted),
            image_, QRectF(image_.rect()));
    }
    painter.setFont(font);
    painter.setPen(withOpacity(l.foreground, l.foregroundOpacity));
    QRectF titleRect(x + leadingWidth(), 0, title, height());
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

OrviPrimaryButton::OrviPrimaryButton(const QString& titleKey, bool loading, std::optional<qreal> cornerRadius,
                                     std::function<void()> action, QWidget* parent)
    : OrviButton(titleKey, std::move(action), parent), cornerRadius_(cornerRadius) {
    setLoading(loading);
}

ButtonLook OrviPrimaryButton::look() const {
    bool dimmed = loading() || !isEnabled();
    return {.fill = OrviColour::accent,
            .fillOpacity = loading()     ? 0.7
                           : isEnabled() ? 1
                                         : 0.3,
            .foreground = OrviColour::onAccent,
            .foregroundOpacity = dimmed ? 0.7 : 1,
            .border = std::nullopt,
            .spinnerTint = OrviColour::onAccent,
            .minimumHeight = 56,
            .horizontalPadding = 24};
}

OrviSecondaryButton::OrviSecondaryButton(const QString& titleKey, bool loading, const QPixmap& image,
                                         qreal cornerRadius, std::function<void()> action, QWidget* parent)
    : OrviButton(titleKey, std::move(action), parent), cornerRadius_(cornerRadius) {
    setImage(image);
    setLoading(loading);
}

ButtonLook OrviSecondaryButton::look() const {
    bool dimmed = loading() || !isEnabled();
    return {.fill = OrviColour::raisedSurface,
            .fillOpacity = dimmed ? 0.6 : 1,
            .foreground = OrviColour::text,
            .foregroundOpacity = dimmed ? 0.5 : 1,
            .border = OrviColour::outline,
            .spinnerTint = OrviColour::accent,
            .minimumHeight = 56,
            .horizontalPadding = 12};
}

OrviDestructiveButton::OrviDestructiveButton(const QString& titleKey, std::function<void()> action,
                                             QWidget* parent)
    : OrviButton(titleKey, std::move(action), parent) {}

ButtonLook OrviDestructiveButton::look() const {
    const double opacity = loading() || !isEnabled() ? 0.4 : 1;
    return {.fill = OrviColour::error,
            .fillOpacity = opacity,
            .foreground = 0xFFFFFFFF,
            .foregroundOpacity = opacity,
            .border = std::nullopt,
            .spinnerTint = 0xFFFFFFFF,
            .minimumHeight = 56,
            .horizontalPadding = 24};
}

OrviOutlinedButton::OrviOutlinedButton(const QString& titleKey, const QPixmap& image, qreal cornerRadius,
                                       std::function<void()> action, QWidget* parent)
    : OrviButton(titleKey, std::move(action), parent), cornerRadius_(cornerRadius) {
    setImage(image);
}

ButtonLook OrviOutlinedButton::look() const {
    return {.fill = std::nullopt,
            .fillOpacity = 1,
            .foreground = OrviColour::text,
            .foregroundOpacity = loading() || !isEnabled() ? 0.5 : 1,
            .border = OrviColour::outline,
            .spinnerTint = OrviColour::accent,
            .minimumHeight = 56,
            .horizontalPadding = 12,
            .imageSize = 20,
            .imageSpacing = 8};
}

OrviPillButton::OrviPillButton(const QString& titleKey, Style style, PillSize size,
                               std::function<void()> action, QWidget* parent)
    : OrviButton(titleKey, std::move(action), parent), style_(style), size_(size) {
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

ButtonLook OrviPillButton::look() const {
    const bool active = isEnabled() && !loading();
    ButtonLook look{.fill = std::nullopt,
                    .fillOpacity = 1,
                    .foreground =
                        active ? OrviColour::accent : colorFromTheme(OrviColour::dimmedAdaptive).rgba(),
                    .foregroundOpacity = 1,
                    .border = active ? OrviColour::accent : OrviColour::outline,
                    .spinnerTint = OrviColour::accent,
                    .minimumHeight = size_.minimumHeight,
                    .horizontalPadding = 18,
                    .titleStyle = size_.style,
                    .imageSize = size_.imageSize,
                    .imageSpacing = size_.imageSpacing};
    if (style_ != Style::outlined) {
        const bool filled = style_ == Style::filled;
        look.fill = filled ? OrviColour::accent : OrviColour::surface;
        look.fillOpacity = active ? 1 : 0.4;
        look.foreground = filled ? OrviColour::onAccent : OrviColour::text;
        look.foregroundOpacity = look.fillOpacity;
        look.border = std::nullopt;
        look.spinnerTint = filled ? OrviColour::onAccent : OrviColour::accent;
    }
    return look;
}

OrviTextAction::OrviTextAction(const QString& titleKey, std::function<void()> action, QWidget* parent)
    : OrviTextAction(titleKey, OrviColour::accent, std::nullopt, {}, std::move(action), parent) {}

OrviTextAction::OrviTextAction(const QString& titleKey, uint32_t colour, std::optional<ThemeColour> disabled,
                               TextActionSize size, std::function<void()> action, QWidget* parent)
    : OrviButton(titleKey, std::move(action), parent), colour_(colour), disabled_(disabled), size_(size) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ButtonLook OrviTextAction::look() const {
    const bool own = isEnabled() || !disabled_;
    return {.fill = std::nullopt,
            .fillOpacity = 1,
            .foreground = own ? colour_ : colorFromTheme(*disabled_).rgba(),
            .foregroundOpacity = isEnabled() || disabled_ ? 1 : 0.4,
            .border = std::nullopt,
            .spinnerTint = colour_,
            .minimumHeight = size_.minimumHeight,
            .horizontalPadding = size_.horizontalPadding,
            .titleStyle = size_.style};
}

OrviDestructiveTextAction::OrviDestructiveTextAction(const QString& titleKey, std::function<void()> action,
                                                     TextActionSize size, QWidget* parent)
    : OrviTextAction(titleKey, OrviColour::error, std::nullopt, size, std::move(action), parent) {}

} // namespace orvi
