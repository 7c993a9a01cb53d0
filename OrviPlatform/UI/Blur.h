#pragma once

#include <QImage>

class QWidget;

namespace orvi {

// The widget's current picture, blurred with the given radius (in logical pixels); a wide blur is
// made at a reduced size and scaled back up.
QImage blurredPicture(QWidget* widget, qreal radius);

// `image` blurred with the given radius; same size and format.
QImage blurred(const QImage& image, qreal radius);

} // namespace orvi
