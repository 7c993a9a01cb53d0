#include "Orvi/Tools/CenterToolButton.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Tools/WheelItemLook.h"
#include "OrviCore/Colour/ColourMath.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>
#include <QPainterPath>

namespace orvi {

namespace {
constexpr double iconShare = 0.42;
constexpr double ringWidth = 3;
} // namespace

CenterToolButton::CenterToolButton(WheelItem item, std::optional<uint32_t> inkARGB, bool open,
                                   std::function<void()> toggle, QWidget* parent)
    : CircleButton(std::move(toggle), parent), item_(std::move(item)), inkARGB_(inkARGB), open_(open) {
    setFixedSize(diameter, diameter);
    accessibility::setIdentifier(this, "canvas.tools");
    describe();
}

void CenterToolButton::show(WheelItem item, std::optional<uint32_t> inkARGB, bool open) {
    item_ = std::move(item);
    inkARGB_ = inkARGB;
    open_ = open;
    describe();
    update();
}

uint32_t CenterToolButton::tint() const {
    return inkARGB_ ? ColourMath::readableOnDark(*inkARGB_) : OrviColour::text;
}

void CenterToolButton::describe() {
    const QString format = localized(open_ ? "canvas_tools_close" : "canvas_tools_open");
    accessibility::setLabel(this, format.arg(wheelItem::title(item_)));
}

void CenterToolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(fade());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorFromARGB(OrviColour::background));
    painter.drawEllipse(bounds);
    const double side = diameter * iconShare;
    const QPixmap icon = iconImage(wheelItem::icon(item_), colorFromARGB(tint()),
                                   QSize(qRound(side), qRound(side)) * devicePixelRatioF());
    if (!icon.isNull()) {
        painter.drawPixmap(QRectF((diameter - side) / 2, (diameter - side) / 2, side, side), icon,
                           QRectF(icon.rect()));
    }
    painter.setPen(QPen(colorFromARGB(OrviColour::accent), ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(bounds.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
}

} // namespace orvi
