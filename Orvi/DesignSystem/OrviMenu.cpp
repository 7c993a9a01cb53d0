#include "Orvi/DesignSystem/OrviMenu.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/UI/MenuPlacement.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QShowEvent>

namespace orvi {

namespace {

QString menuSheet() {
    return QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                          " padding: 6px 0; }"
                          " QMenu::item { padding: 10px 20px 10px 14px; background: transparent; }"
                          " QMenu::item:selected { background: %3; }"
                          " QMenu::item:disabled { color: %4; }"
                          " QMenu::icon { padding-left: 10px; }"
                          " QMenu::separator { height: 1px; background: %3; margin: 6px 0; }")
        .arg(styleSheetColour(OrviColour::raisedSurface), styleSheetColour(OrviColour::text),
             styleSheetColour(OrviColour::outline), styleSheetColour(OrviColour::muted));
}

} // namespace

OrviMenu::OrviMenu(QWidget* parent) : QMenu(parent) {
    // Frameless and see-through outside the rounded card, with no shadow of the window system's.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(applied(OrviTextStyle::bodyLarge, UIEnvironment::shared().contentSizeCategory()).font);
    setStyleSheet(menuSheet());
}

QAction* OrviMenu::addHeading(const QString& text) {
    auto* heading = new QAction(text, this);
    heading->setEnabled(false);
    addAction(heading);
    return heading;
}

void OrviMenu::popupBelow(QWidget* anchor) {
    anchor_ = anchor;
    popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void OrviMenu::showEvent(QShowEvent* event) {
    QRect anchor;
    if (anchor_) {
        anchor = QRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    }
    const QRect placed = keptInside(geometry(), menuArea(parentWidget()), anchor);
    if (placed != geometry()) {
        move(placed.topLeft());
    }
    QMenu::showEvent(event);
}

} // namespace orvi
