#include "OrviCore/Media/RevisionImages.h"

#include "OrviCore/Codecs/MediaPixels.h"
#include "OrviCore/Codecs/MediaPolicy.h"
#include "OrviCore/Codecs/WebPEncoder.h"
#include "OrviCore/Fill/FillPainting.h"

#include <algorithm>

namespace orvi::RevisionImages {

namespace {

std::optional<std::vector<uint8_t>> encoded(ImageSize size, const MediaPixels::Painting& paint) {
    const std::optional<std::vector<uint8_t>> rgba =
        MediaPixels::paintedPixels(size.width, size.height, paint);
    if (!rgba) {
        return std::nullopt;
    }
    return WebPEncoder::encode(*rgba, size.width, size.height,
                               static_cast<int>(MediaPolicy::previewWebPQuality));
}

} // namespace

ImageSize fitted(CanvasAspectRatio aspect, int longEdge) {
    const float ratio = aspect.ratio();
    const float edge = static_cast<float>(longEdge);
    if (ratio >= 1) {
        return {longEdge, std::max(1, static_cast<int>(edge / ratio))};
    }
    return {std::max(1, static_cast<int>(ratio * edge)), longEdge};
}

ImageSize size(CanvasAspectRatio aspect) {
    return fitted(aspect, static_cast<int>(MediaPolicy::previewLongEdge));
}

std::optional<std::vector<uint8_t>> overlay(CanvasAspectRatio aspect, std::span<const Mark> marks,
                                            const Pictures& pictures) {
    return encoded(size(aspect), [&](DrawingContext& context, double width, double height) {
        paintMarks(context, marks, pictures, width, height);
    });
}

std::optional<std::vector<uint8_t>> composite(CanvasAspectRatio aspect, const PixelSurface* background,
                                              std::optional<uint32_t> paperARGB, std::span<const Mark> marks,
                                              const Pictures& pictures) {
    return encoded(size(aspect), [&](DrawingContext& context, double width, double height) {
        const Rect canvas{0, 0, width, height};
        if (background == nullptr || !hasAlpha(*background)) {
            context.setFillColour(RGBA::fromARGB(paperARGB.value_or(0xFFFFFFFFu)));
            context.fillRect(canvas);
        }
        if (background != nullptr) {
            context.setInterpolation(Interpolation::high);
            context.drawImage(*background, canvas);
        }
        paintMarks(context, marks, pictures, width, height);
    });
}

void paintMark(DrawingContext& context, const Mark& mark, std::span<const Mark> priorMarks,
               const Pictures& pictures, double width, double height) {
    FillRaster::paintMark(context, mark, priorMarks, pictures, width, height);
}

void paintMarks(DrawingContext& context, std::span<const Mark> marks, const Pictures& pictures, double width,
                double height) {
    FillRaster::paintMarks(context, marks, pictures, width, height);
}

bool hasAlpha(const PixelSurface& image) {
    return image.format() != PixelFormat::rgb24;
}

bool hasTransparentPixels(const PixelSurface& image) {
    if (!hasAlpha(image)) {
        return false;
    }
    constexpr int side = 256;
    std::optional<PixelSurface> sample = PixelSurface::make(side, side);
    if (!sample) {
        return false;
    }
    {
        DrawingContext context(*sample);
        context.setInterpolation(Interpolation::none);
        context.drawImage(image, {0, 0, side, side});
    }
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (sample->pixel(x, y) >> 24 != 255) {
                return true;
            }
        }
    }
    return false;
}

} // namespace orvi::RevisionImages
