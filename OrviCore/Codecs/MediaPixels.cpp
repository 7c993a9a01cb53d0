#include "OrviCore/Codecs/MediaPixels.h"

#include <algorithm>
#include <cstring>

namespace orvi::MediaPixels {

namespace {

// Premultiplied native ARGB words to straight RGBA bytes. The rows are fetched once: reading pixel
// by pixel would flush the surface for every one.
std::vector<uint8_t> straightRGBA(const PixelSurface& surface) {
    const int width = surface.width();
    const int height = surface.height();
    const std::span<const uint8_t> rows = surface.bytes();
    const size_t stride = static_cast<size_t>(surface.stride());
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    size_t at = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
            rgba[at++] = static_cast<uint8_t>(pixel >> 16);
            rgba[at++] = static_cast<uint8_t>(pixel >> 8);
            rgba[at++] = static_cast<uint8_t>(pixel);
            rgba[at++] = static_cast<uint8_t>(pixel >> 24);
        }
    }
    unpremultiply(rgba);
    return rgba;
}

} // namespace

std::optional<std::vector<uint8_t>> imagePixels(int width, int height, const PixelSurface& image) {
    return paintedPixels(width, height, [&image](DrawingContext& context, double, double) {
        context.drawImage(image,
                          {0, 0, static_cast<double>(image.width()), static_cast<double>(image.height())});
    });
}

std::optional<std::vector<uint8_t>> paintedPixels(int width, int height, const Painting& paint) {
    std::optional<PixelSurface> surface = PixelSurface::make(width, height);
    if (!surface) {
        return std::nullopt;
    }
    {
        DrawingContext context(*surface);
        paint(context, width, height);
    }
    return straightRGBA(*surface);
}

void unpremultiply(std::span<uint8_t> rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned alpha = rgba[i + 3];
        if (alpha == 0 || alpha == 255) {
            continue;
        }
        for (size_t c = i; c < i + 3; ++c) {
            rgba[c] = static_cast<uint8_t>(std::min(255u, (rgba[c] * 255u + alpha / 2) / alpha));
        }
    }
}

} // namespace orvi::MediaPixels
