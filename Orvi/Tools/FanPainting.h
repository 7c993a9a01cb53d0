#pragma once

#include "Orvi/Tools/FanPanelLayout.h"

#include <QPainterPath>

#include <span>

class QPainter;

namespace orvi {

// The painters the fan and its panels share.
namespace fanPainting {

QPainterPath path(std::span<const ArcPoint> points, bool closed);
// The dome and a guide line under each row, 60 % accent.
void paintDome(QPainter& painter, double width, double height);
void paintGuide(QPainter& painter, const ArcGeometry& arc, double apex, double width, double opacity);
// A white knob over its shadow, 1.5 pt larger and 2 pt lower.
void paintSliderKnob(QPainter& painter, double x, double y, double radius, double opacity);
// White with cells of #CFD6E6, odd rows shifted by a cell.
void paintCheckerboard(QPainter& painter, const QRectF& rect, double cell);
// A slider's track along its arc from 40 to width − 40.
void paintTrack(QPainter& painter, const ArcGeometry& arc, double apex, double width, double lineWidth);

} // namespace fanPainting

} // namespace orvi
