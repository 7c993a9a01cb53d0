#include "Orvi/DesignSystem/OrviAppearance.h"

#include "Orvi/DesignSystem/FocusRing.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QApplication>
#include <QPalette>

namespace orvi {

QString orviStyleSheet() {
    // A handle of the text colour at low opacity on no track; the arrows and page areas are gone.
    const QString scrollBars = QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 1px 2px 1px; border: none; }"
        " QScrollBar:horizontal { background: transparent; height: 8px; margin: 1px 2px 1px 2px; border: "
        "none; }"
        " QScrollBar::handle { background: %1; border-radius: 3px; }"
        " QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }"
        " QScrollBar::handle:vertical { min-height: 32px; }"
        " QScrollBar::handle:horizontal { min-width: 32px; }"
        " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        " QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
        " QAbstractScrollArea::corner { background: transparent; }");
    // Tooltips on the app's raised surface rather than the desktop's light one.
    const QString toolTips =
        QStringLiteral(" QToolTip { background: %1; color: %2; border: 1px solid %3; padding: 4px 6px; }");
    return scrollBars.arg(styleSheetColour(OrviColour::text, 70), styleSheetColour(OrviColour::text, 120)) +
           toolTips.arg(styleSheetColour(OrviColour::raisedSurface), styleSheetColour(OrviColour::text),
                        styleSheetColour(OrviColour::outline));
}

QPalette orviPalette() {
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, uint32_t argb) {
        palette.setColor(role, colorFromARGB(argb));
    };
    set(QPalette::Window, OrviColour::background);
    set(QPalette::WindowText, OrviColour::text);
    set(QPalette::Base, OrviColour::fieldSurface);
    set(QPalette::AlternateBase, OrviColour::surface);
    set(QPalette::Text, OrviColour::text);
    set(QPalette::PlaceholderText, OrviColour::dimmed);
    set(QPalette::Button, OrviColour::raisedSurface);
    set(QPalette::ButtonText, OrviColour::text);
    set(QPalette::Highlight, OrviColour::accent);
    set(QPalette::HighlightedText, OrviColour::onAccent);
    set(QPalette::ToolTipBase, OrviColour::raisedSurface);
    set(QPalette::ToolTipText, OrviColour::text);
    set(QPalette::Link, OrviColour::accent);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colorFromARGB(OrviColour::dimmed));
    palette.setColor(QPalette::Disabled, QPalette::Text, colorFromARGB(OrviColour::dimmed));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, colorFromARGB(OrviColour::dimmed));
    return palette;
}

void applyOrviAppearance(QApplication& application) {
    application.setPalette(orviPalette());
    application.setFont(
        applied(OrviTextStyle::bodyMedium, UIEnvironment::shared().contentSizeCategory()).font);
    application.setStyleSheet(orviStyleSheet());
    // The keyboard's ways and the ring that shows where it is, from the first window on.
    desktop::install();
    focusRing::install();
}

} // namespace orvi
