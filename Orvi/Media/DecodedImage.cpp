#include "Orvi/Media/DecodedImage.h"

namespace orvi {

QImage imageOf(DecodedDrawingImages::Image surface) {
    const auto bytes = surface->bytes();
    auto* kept = new DecodedDrawingImages::Image(std::move(surface));
    return QImage(
        bytes.data(), (*kept)->width(), (*kept)->height(), (*kept)->stride(),
        QImage::Format_ARGB32_Premultiplied,
        [](void* held) { delete static_cast<DecodedDrawingImages::Image*>(held); }, kept);
}

bool hasTransparentPixels(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return false;
    }
    const auto sample = image.scaled(256, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < sample.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(sample.constScanLine(y));
        for (int x = 0; x < sample.width(); ++x) {
            if (qAlpha(row[x]) < 255) {
                return true;
            }
        }
    }
    return false;
}

} // namespace orvi
