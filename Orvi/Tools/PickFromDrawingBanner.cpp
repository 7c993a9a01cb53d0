#include "Orvi/Tools/PickFromDrawingBanner.h"

#include "Orvi/DesignSystem/CircleButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace orvi {

namespace {

constexpr int outerPadding = 12;
constexpr int leadingPadding = 14;
constexpr int trailingPadding = 4;
constexpr int itemSpacing = 8;
constexpr int pipetteSide = 18;
constexpr int cancelSide = 40;
constexpr int crossSide = 20;

} // namespace

PickFromDrawingBanner::PickFromDrawingBanner(std::function<void()> cancel, QWidget* parent)
    : QWidget(parent) {
    accessibility::setIdentifier(this, "canvas.sampling");
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(outerPadding + leadingPadding, outerPadding, outerPadding + trailingPadding,
                             outerPadding);
    line->setSpacing(itemSpacing);
    auto* pipette = new QLabel;
    pipette->setFixedSize(pipetteSide, pipetteSide);
    pipette->setScaledContents(true);
    pipette->setPixmap(iconImage(OrviIcon::pipette, colorFromARGB(OrviColour::accent),
                                 QSize(pipetteSide, pipetteSide) * devicePixelRatioF()));
    line->addWidget(pipette);
    auto* hint = new OrviText(localized("colour_pick_from_drawing_hint"), OrviTextStyle::labelLarge,
                              ThemeColour::fixed(OrviColour::text));
    hint->setSingleLine(1);
    line->addWidget(hint, 1);
    auto* close = new CircleButton(std::move(cancel));
    close->setFixedSize(cancelSide, cancelSide);
    close->setIcon(
        iconImage(OrviIcon::x, colorFromARGB(OrviColour::accent), QSize(crossSide, crossSide) * 2));
    close->setIconSize(QSize(crossSide, crossSide));
    accessibility::setLabel(close, localized("common_cancel"));
    accessibility::setIdentifier(close, "canvas.sampling.cancel");
    line->addWidget(close);
}

void PickFromDrawingBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(outerPadding + 0.5, outerPadding + 0.5,
                                                   -outerPadding - 0.5, -outerPadding - 0.5);
    painter.setPen(QPen(colorFromARGB(OrviColour::outline), 1));
    painter.setBrush(colorFromARGB(OrviColour::surface));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
}

} // namespace orvi
