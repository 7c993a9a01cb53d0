#pragma once

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"

#include <QColor>

// The fixed colours of the conversation screen and its cards, from the app's palette, and the
// measures its cards share.
namespace orvi::conversationStyle {

inline const QColor screenBackground = colorFromARGB(OrviColour::background);
inline const QColor lightInk = colorFromARGB(OrviColour::text);
inline const QColor darkPanel = colorFromARGB(OrviColour::raisedSurface);
inline const QColor panelLine = colorFromARGB(OrviColour::outline);
inline const QColor cardSurface = colorFromARGB(OrviColour::surface);
inline const QColor green = colorFromARGB(OrviColour::accent);
inline const QColor red = colorFromARGB(OrviColour::error);
inline const QColor partnerPink = colorFromARGB(OrviColour::heart);
inline const QColor secondaryText = colorFromARGB(OrviColour::muted);
inline const QColor checkInk = colorFromARGB(OrviColour::onAccent);
inline const QColor paper{246, 243, 234};

// The side of a card's status badge.
inline constexpr double badgeSide = 22;
// The inset and the spacing of the full-width cards above the notes.
inline constexpr double wideCardPadding = 12;
inline constexpr double wideCardGap = 14;

// The face of a style at the size `widget` shows, its cap applied.
inline QFont fontOf(OrviTextStyle style, const QWidget* widget) {
    return applied(style, shownContentSize(widget)).font;
}

} // namespace orvi::conversationStyle
