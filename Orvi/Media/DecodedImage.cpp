#include "Orvi/Media/DecodedImage.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvi {

namespace {

constexpr int sampledSide = 256;

} // namespace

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
    // Read where it lies: a reduced copy of a whole decode cost the main thread more than the
    // test itself, once for every picture a scrolled list shows.
    const bool readable =
        image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage pixels = readable ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = pixels.width();
    const int height = pixels.height();
    const int columns = std::min(width, sampledSide);
    const int rows = std::min(height, sampledSide);
    // The middle pixel of each of rows × columns equal parts.
    const auto middle = [](int part, int parts, int length) {
        return static_cast<int>((2 * int64_t{part} + 1) * length / (2 * int64_t{parts}));
    };
    std::array<int, sampledSide> sampledColumns{};
    for (int column = 0; column < columns; ++column) {
        sampledColumns[column] = middle(column, columns, width);
    }
    for (int row = 0; row < rows; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(middle(row, rows, height)));
        for (int column = 0; column < columns; ++column) {
            if (qAlpha(line[sampledColumns[column]]) < 255) {
                return true;
            }
        }
    }
    return false;
}

} // namespace orvi
