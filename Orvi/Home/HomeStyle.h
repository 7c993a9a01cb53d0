#pragma once

#include "Orvi/DesignSystem/OrviTextStyle.h"

#include <QColor>
#include <QFont>

namespace orvi::homeStyle {

// The home screen's fixed colours.
inline const QColor background{0x0D, 0x10, 0x0E};
inline const QColor tileBase{0x17, 0x1C, 0x18};
inline const QColor lightText{0xF2, 0xF5, 0xF1};
inline const QColor mutedText{0xA8, 0xB0, 0xA9};
inline const QColor green{0xA6, 0xD9, 0x6A};
inline const QColor rose{0xF0, 0x70, 0x7F};
inline const QColor errorText{0xE5, 0x64, 0x5A};
inline const QColor panel{0x1D, 0x23, 0x1E};
inline const QColor panelEdge{0x2A, 0x31, 0x2B};
inline const QColor iconDisc{0x35, 0x51, 0x2F};

// The text style's font at the current Dynamic Type size.
QFont font(OrviTextStyle style);

} // namespace orvi::homeStyle
