#include "Orvi/Settings/SettingsSwitch.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Shapes.h"

#include <QPainter>

namespace orvi {

namespace {

constexpr int trackWidth = 51;
constexpr int trackHeight = 31;
constexpr int gap = 12;

} // namespace

SettingsSwitch::SettingsSwitch(const QString& label, QWidget* parent)
    : QAbstractButton(parent), label_(new OrviText(label, OrviTextStyle::bodyLarge,
                                                   ThemeColour::fixed(OrviColour::text), this)) {
    setCheckable(true);
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    label_->setWordWrap(true);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    accessibility::setHidden(label_);
    connect(this, &QAbstractButton::toggled, this, [this] { update(); });
}

QSize SettingsSwitch::sizeHint() const {
    const QSize text = label_->sizeHint();
    return {text.width() + gap + trackWidth, std::max(text.height(), trackHeight)};
}

int SettingsSwitch::heightForWidth(int width) const {
    return std::max(label_->heightForWidth(std::max(width - gap - trackWidth, 1)), trackHeight);
}

void SettingsSwitch::resizeEvent(QResizeEvent*) {
    const int textWidth = std::max(width() - gap - trackWidth, 1);
    const int textHeight = label_->heightForWidth(textWidth);
    label_->setGeometry(0, (height() - textHeight) / 2, textWidth, textHeight);
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(width() - trackWidth, (height() - trackHeight) / 2.0, trackWidth, trackHeight);
    painter.fillPath(capsule(track), QColor::fromRgba(isChecked() ? OrviColour::accent : OrviColour::outline));
    const qreal knob = trackHeight - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(QColor::fromRgba(OrviColour::text));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (!isEnabled()) {
        painter.fillRect(rect(), QColor(13, 16, 14, 110));
    }
}

} // namespace orvi
