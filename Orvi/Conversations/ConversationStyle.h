#pragma once

#include <QColor>

// The fixed colours of the conversation screen and its cards.
namespace orvi::conversationStyle {

inline const QColor background{13, 16, 14};
inline const QColor lightInk{242, 245, 241};
inline const QColor darkPanel{29, 35, 30};
inline const QColor panelLine{42, 49, 43};
inline const QColor cardSurface{23, 28, 24};
inline const QColor green{166, 217, 106};
inline const QColor red{229, 100, 90};
inline const QColor partnerPink{240, 112, 127};
inline const QColor secondaryText{168, 176, 169};
inline const QColor checkInk{13, 16, 14};
inline const QColor paper{246, 243, 234};

} // namespace orvi::conversationStyle
