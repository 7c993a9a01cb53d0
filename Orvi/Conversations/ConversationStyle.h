#pragma once

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"

#include <QColor>

// The paper colour of the conversation's cards and the measures they share.
namespace orvi::conversationStyle {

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
