#include "Orvi/Tools/WheelButton.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/Tools/WheelItemLook.h"
#include "OrviCore/Colour/ColourMath.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {
constexpr double iconShare = 0.44;
constexpr double darkestInk = 0.12;
} // namespace

WheelButton::Look WheelButton::look(float slot, bool selected, const WheelItem& item, uint32_t ink) {
    const double offset = std::abs(double(slot));
    const auto* brush = item.as<WheelItem::Brush>();
    const bool eraser = brush && brush->tool == DrawingTool::eraser;
    const bool inked = selected && !eraser && ColourMath::luminance(ink) > darkestInk;
    return {.diameter = 64 - 12 * std::min(offset, 2.0) + 4 * std::max(offset - 1, 0.0),
            .centred = offset < 0.5,
            .tint = inked ? ink | 0xFF000000u : OrviColour::text};
}

WheelButton::WheelButton(WheelItem item, Look look, bool selected, std::function<void()> tap, QWidget* parent)
    : CircleButton(std::move(tap), parent), item_(std::move(item)), look_(look), selected_(selected) {
    const int side = int(std::ceil(look_.diameter));
    setFixedSize(side, side);
    accessibility::setIdentifier(this, "fan.tool." + QString::fromStdString(wheelItem::fanIdentifier(item_)));
    accessibility::setLabel(this, wheelItem::title(item_));
}

void WheelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(fade());
    painter.setRenderHint(QPainter::Antialiasing);
    const double d = look_.diameter;
    const QRectF disc = circle();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorFromARGB(look_.centred ? OrviColour::background : OrviColour::surface));
    painter.drawEllipse(disc);
    const double side = d * iconShare;
    const QPixmap icon = iconImage(wheelItem::icon(item_), colorFromARGB(look_.tint),
                                   QSize(qRound(side), qRound(side)) * devicePixelRatioF());
    if (!icon.isNull()) {
        painter.drawPixmap(QRectF(disc.center().x() - side / 2, disc.center().y() - side / 2, side, side),
                           icon, QRectF(icon.rect()));
    }
    const double ring = look_.centred ? 3 : 1;
    QPen pen(colorFromARGB(look_.centred ? OrviColour::accent : OrviColour::outline), ring);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
}

} // namespace orvi
