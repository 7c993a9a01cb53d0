#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <QImage>

namespace orvi {

// A copy of what the core's renderers drew, for a view to paint: Cairo's ARGB32 rows are Qt's
// premultiplied ARGB32, and its RGB24 rows Qt's RGB32, and copy as they are.
QImage surfaceImage(const PixelSurface& surface);
// The same rows shown in place, without a copy: the image reads the surface's memory, so it must not
// outlive the surface, and it shows what was drawn once the surface's drawing is flushed.
QImage surfaceView(PixelSurface& surface);
// A read-only view of the same kind, for a surface that is only shown.
QImage surfaceView(const PixelSurface& surface);

} // namespace orvi
