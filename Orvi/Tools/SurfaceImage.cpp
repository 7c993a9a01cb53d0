#include "Orvi/Tools/SurfaceImage.h"

#include <algorithm>

namespace orvi {

QImage surfaceImage(PixelSurface& surface) {
    QImage image(surface.width(), surface.height(), QImage::Format_ARGB32_Premultiplied);
    const auto bytes = surface.bytes();
    for (int row = 0; row < image.height(); ++row) {
        std::copy_n(bytes.data() + size_t(row) * size_t(surface.stride()), size_t(image.width()) * 4,
                    image.scanLine(row));
    }
    return image;
}

} // namespace orvi
