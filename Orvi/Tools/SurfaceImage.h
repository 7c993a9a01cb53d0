#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <QImage>

namespace orvi {

// A copy of what the core's renderers drew, for a view to paint: Cairo's ARGB32 rows are Qt's
// premultiplied ARGB32, and its RGB24 rows Qt's RGB32, and copy as they are.
QImage surfaceImage(const PixelSurface& surface);

} // namespace orvi
