#pragma once

#include <QRectF>

namespace orvi {

// Where the drawing screen, laid out in `container` (window coordinates), shows a paper of
// `aspectRatio` (width over height): fitted and centred in the container less 8 points left and
// right, 64 at the top and 96 at the bottom, the ratio taken to the nearest ten-thousandth. An area
// left with no width or height gives an empty rectangle at its origin.
QRectF canvasPaperFrame(QRectF container, float aspectRatio);

} // namespace orvi
