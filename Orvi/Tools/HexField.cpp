#include "Orvi/Tools/HexField.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Tools/ColourControls.h"
#include "OrviCore/Colour/ColourMath.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>

namespace orvi {

namespace {

constexpr double strokeWidth = 2;
constexpr double fontSize = 15; // the subheadline size

QString hexOf(uint32_t argb) {
    return QString::fromStdString(ColourMath::toHex(argb));
}

} // namespace

HexField::HexField(std::function<void(uint32_t)> onTyped, QWidget* parent)
    : QLineEdit(parent), onTyped_(std::move(onTyped)) {
    setFixedSize(fieldWidth, fieldHeight);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    QFont face = font();
    face.setPointSizeF(fontSize);
    face.setWeight(QFont::Medium);
    setFont(face);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, colorFromARGB(OrviColour::text));
    setPalette(colours);
    setTextMargins(8, 0, 8, 0);
    accessibility::setIdentifier(this, "picker.hex");
    accessibility::setLabel(this, localized("colour_picker_hex"));
    setText(hexOf(argb_));
    connect(this, &QLineEdit::textEdited, this, &HexField::edited);
    // The done key ends editing.
    connect(this, &QLineEdit::returnPressed, this, [this] { clearFocus(); });
}

void HexField::setArgb(uint32_t argb) {
    argb_ = argb;
    if (!focused_) {
        setText(hexOf(argb_));
    }
}

std::optional<uint32_t> HexField::stroke() const {
    if (!focused_) {
        return std::nullopt;
    }
    return colourControls::validHex(text().toStdString()) ? OrviColour::accent : OrviColour::error;
}

void HexField::edited(const QString& text) {
    const auto entry = colourControls::typed(text.toStdString());
    if (const QString kept = QString::fromStdString(entry.text); kept != text) {
        setText(kept);
    }
    if (entry.colour && onTyped_) {
        onTyped_(*entry.colour | 0xFF000000u);
    }
    update();
}

void HexField::focusInEvent(QFocusEvent* event) {
    focused_ = true;
    QLineEdit::focusInEvent(event);
    update();
}

void HexField::focusOutEvent(QFocusEvent* event) {
    focused_ = false;
    QLineEdit::focusOutEvent(event);
    setText(hexOf(argb_));
    update();
}

void HexField::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule = QRectF(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromARGB(OrviColour::surface));
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        if (const auto outline = stroke()) {
            const QRectF line =
                capsule.adjusted(strokeWidth / 2, strokeWidth / 2, -strokeWidth / 2, -strokeWidth / 2);
            painter.setPen(QPen(colorFromARGB(*outline), strokeWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(line, line.height() / 2, line.height() / 2);
        }
    }
    QLineEdit::paintEvent(event);
}

} // namespace orvi
