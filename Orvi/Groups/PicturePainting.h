#pragma once

#include "Orvi/Groups/PictureStroke.h"

#include <QByteArray>

#include <cstdint>
#include <span>

namespace orvi {

class DrawingContext;

// How the group picture pad draws: one routine for the screen and the PNG, so the PNG shows what the
// pad showed.
namespace PicturePainting {

// The side of the PNG the pad hands over.
inline constexpr int pictureSide = 768;

// Draws one stroke at `side`: a dot of the line's width for one point, else a line through the
// points. The caller sets round caps and joins.
void drawPictureStroke(uint32_t argb, std::span<const PicturePoint> points, double width,
                       DrawingContext& context, double side);
// Fills the square white and draws the strokes in order.
void paintPicture(DrawingContext& context, std::span<const PictureStroke> strokes, double side);
// The strokes on a white opaque square of `side` pixels, as a PNG without an alpha channel; empty
// only when the memory for it cannot be had.
QByteArray renderPicturePNG(std::span<const PictureStroke> strokes, int side);

} // namespace PicturePainting

} // namespace orvi
