#pragma once

#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/ImageFrame.h"

#include <cstdint>
#include <optional>

namespace orvi {

// A crop of a photo in normalised coordinates of the turned image, with the aspect ratio the cut
// picture must have and the frame chosen with it.
struct PhotoCrop {
    struct PixelRect {
        int64_t x;
        int64_t y;
        int64_t width;
        int64_t height;

        friend bool operator==(const PixelRect&, const PixelRect&) = default;
    };

    static constexpr float maxZoom = 5;

    float left;
    float top;
    float right;
    float bottom;
    int64_t quarterTurns; // applied to the photo before cropping, 0 to 3
    CanvasAspectRatio aspect;
    std::optional<ImageFrame> frame; // carried unchanged

    // None unless every edge is within 0...1, left < right, top < bottom and the turns are 0 to 3.
    static std::optional<PhotoCrop> make(float left, float top, float right, float bottom,
                                         CanvasAspectRatio aspect, int64_t quarterTurns,
                                         std::optional<ImageFrame> frame);

    // The crop of the wanted aspect at a zoom about a centre (fractions of the turned image); the
    // photo's size is before turning. None for turns outside 0 to 3 or a photo without pixels.
    static std::optional<PhotoCrop> framing(int64_t widthPx, int64_t heightPx, float zoom, float centreX,
                                            float centreY, CanvasAspectRatio aspect, int64_t quarterTurns,
                                            std::optional<ImageFrame> frame);

    // The pixels to cut from the turned image: a whole multiple of the aspect ratio, centred on the
    // crop. None for an image without pixels.
    std::optional<PixelRect> pixels(int64_t widthPx, int64_t heightPx) const;

    friend bool operator==(const PhotoCrop&, const PhotoCrop&) = default;
};

} // namespace orvi
