#pragma once

#include "Orvi/Media/DecodedDrawingImages.h"

#include <QImage>

namespace orvi {

// The decoded picture as an image over the same memory, which it keeps alive.
QImage imageOf(DecodedDrawingImages::Image surface);

// Whether the image has any pixel that is not fully opaque, judged on at most 256 × 256 of its
// pixels, spread evenly over it.
bool hasTransparentPixels(const QImage& image);

} // namespace orvi
