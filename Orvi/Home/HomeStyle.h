#pragma once

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"

#include <QColor>
#include <QFont>

namespace orvi::homeStyle {

// The home screen's fixed colours: the roles it gives the app's palette.
inline const QColor background = QColor::fromRgba(OrviColour::background);
inline const QColor tileBase = QColor::fromRgba(OrviColour::surface);
inline const QColor lightText = QColor::fromRgba(OrviColour::text);
inline const QColor mutedText = QColor::fromRgba(OrviColour::muted);
inline const QColor green = QColor::fromRgba(OrviColour::accent);
inline const QColor rose = QColor::fromRgba(OrviColour::heart);
inline const QColor errorText = QColor::fromRgba(OrviColour::error);
inline const QColor panel = QColor::fromRgba(OrviColour::raisedSurface);
inline const QColor panelEdge = QColor::fromRgba(OrviColour::outline);
inline const QColor iconDisc = QColor::fromRgba(OrviColour::iconDisc);

} // namespace orvi::homeStyle
