#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <QImage>

namespace orvi {

// A copy of what the core's renderers drew, for a view to paint: Cairo's ARGB32 rows are Qt's
// premultiplied ARGB32 and copy as they are.
QImage surfaceImage(PixelSurface& surface);

} // namespace orvi
