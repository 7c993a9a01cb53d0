#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <QImage>

namespace orvi {

// An image over the surface's own premultiplied pixels, without copying: valid while the surface
// lives and keeps its size.
inline QImage surfaceImage(const PixelSurface& surface) {
    return {surface.bytes().data(), surface.width(), surface.height(), surface.stride(),
            QImage::Format_ARGB32_Premultiplied};
}

} // namespace orvi
