#pragma once

#include "OrviPlatform/Widgets/WidgetExtension.h"

#include <QImage>
#include <QPainterPath>

namespace orvi::WidgetTile {

// The corner radius of a placed widget, in points.
inline constexpr qreal cornerRadius = 22;

// The rounded shape of a widget of `points`.
QPainterPath shape(QSizeF points);
// A placed widget as a person sees it: the entry's container background in the rounded tile, the
// entry's content over it, clipped to the tile; transparent outside it.
QImage compose(const widgets::Entry& entry, widgets::Family family, qreal pixelRatio);

} // namespace orvi::WidgetTile
