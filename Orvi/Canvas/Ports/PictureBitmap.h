#pragma once

#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Render/Pictures.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvi {

// A decoded canvas picture with one alpha byte per pixel for hit tests. Never changes once built,
// so it crosses threads freely.
struct PictureBitmap {
    std::shared_ptr<const PixelSurface> image;
    int64_t width = 0;
    int64_t height = 0;
    // Row by row from the top, left to right: the alpha of each pixel (255 without an alpha channel).
    std::vector<uint8_t> alpha;

    // None for an image under one pixel.
    static std::shared_ptr<const PictureBitmap> make(std::shared_ptr<const PixelSurface> image);

    uint8_t alphaAt(int x, int y) const {
        return alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Whether the picture of the sticker is more than faintly opaque within `radius` of the point.
bool opaqueAt(const Sticker& sticker, const PictureBitmap& bitmap, const NormalizedPoint& point, float radius,
              CanvasAspectRatio canvas);

// The decoded pictures of a drawing by picture id.
using PictureBitmaps = std::map<std::string, std::shared_ptr<const PictureBitmap>>;

// The same table as the core's painters read it.
Pictures paintablePictures(const PictureBitmaps& bitmaps);

} // namespace orvi
