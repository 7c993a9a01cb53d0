#include "Orvi/Canvas/Ports/PictureBitmap.h"

#include "OrviCore/Render/ImagePlacement.h"

#include <cstring>

namespace orvi {

std::shared_ptr<const PictureBitmap> PictureBitmap::make(std::shared_ptr<const PixelSurface> image) {
    if (!image || image->width() < 1 || image->height() < 1) {
        return nullptr;
    }
    auto bitmap = std::make_shared<PictureBitmap>();
    bitmap->width = image->width();
    bitmap->height = image->height();
    bitmap->alpha.reserve(static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height));
    // The rows are read once; asking pixel by pixel would flush the surface for each.
    const auto rows = image->bytes();
    const auto stride = static_cast<size_t>(image->stride());
    for (int y = 0; y < image->height(); ++y) {
        const uint8_t* row = rows.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < image->width(); ++x) {
            switch (image->format()) {
            case PixelFormat::a8:
                bitmap->alpha.push_back(row[x]);
                break;
            case PixelFormat::rgb24:
                bitmap->alpha.push_back(0xFF);
                break;
            default: {
                uint32_t value;
                std::memcpy(&value, row + static_cast<size_t>(x) * 4, 4);
                bitmap->alpha.push_back(static_cast<uint8_t>(value >> 24));
            }
            }
        }
    }
    bitmap->image = std::move(image);
    return bitmap;
}

bool opaqueAt(const Sticker& sticker, const PictureBitmap& bitmap, const NormalizedPoint& point, float radius,
              CanvasAspectRatio canvas) {
    return ImagePlacement::opaque(
        sticker, static_cast<int>(bitmap.width), static_cast<int>(bitmap.height),
        [&](int x, int y) { return bitmap.alphaAt(x, y); }, point, radius, canvas);
}

Pictures paintablePictures(const PictureBitmaps& bitmaps) {
    Pictures pictures;
    for (const auto& [id, bitmap] : bitmaps) {
        pictures.emplace(id, bitmap->image);
    }
    return pictures;
}

} // namespace orvi
