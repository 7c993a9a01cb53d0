#include "Orvi/DesignSystem/SurfaceImage.h"

#include <algorithm>

namespace orvi {

namespace {

QImage::Format imageFormat(const PixelSurface& surface) {
    return surface.format() == PixelFormat::rgb24 ? QImage::Format_RGB32
                                                  : QImage::Format_ARGB32_Premultiplied;
}

} // namespace

QImage surfaceImage(const PixelSurface& surface) {
    QImage image(surface.width(), surface.height(), imageFormat(surface));
    const auto bytes = surface.bytes();
    for (int row = 0; row < image.height(); ++row) {
        std::copy_n(bytes.data() + size_t(row) * size_t(surface.stride()), size_t(image.width()) * 4,
                    image.scanLine(row));
    }
    return image;
}

QImage surfaceView(PixelSurface& surface) {
    const std::span<uint8_t> bytes = surface.bytes();
    return QImage(bytes.data(), surface.width(), surface.height(), surface.stride(), imageFormat(surface));
}

QImage surfaceView(const PixelSurface& surface) {
    const std::span<const uint8_t> bytes = surface.bytes();
    return QImage(bytes.data(), surface.width(), surface.height(), surface.stride(), imageFormat(surface));
}

} // namespace orvi
