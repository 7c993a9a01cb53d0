#include "OrviCore/Canvas/PhotoCrop.h"

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

bool withinUnit(float edge) {
    return edge >= 0 && edge <= 1;
}

// Float rounding of edges such as 0.1 and 0.9 must not cost a whole multiple of the aspect ratio.
constexpr float multipleTolerance = 1e-3f;

// floor(x) as an integer within 0...limit; NaN gives 0.
int64_t flooredWithin(float x, int64_t limit) {
    const float floored = std::floor(x);
    if (!(floored > 0)) {
        return 0;
    }
    return floored >= static_cast<float>(limit) ? limit : static_cast<int64_t>(floored);
}

} // namespace

std::optional<PhotoCrop> PhotoCrop::make(float left, float top, float right, float bottom,
                                         CanvasAspectRatio aspect, int64_t quarterTurns,
                                         std::optional<ImageFrame> frame) {
    if (!withinUnit(left) || !withinUnit(top) || !withinUnit(right) || !withinUnit(bottom) ||
        !(left < right) || !(top < bottom) || quarterTurns < 0 || quarterTurns > 3) {
        return std::nullopt;
    }
    return PhotoCrop{left, top, right, bottom, quarterTurns, aspect, std::move(frame)};
}

std::optional<PhotoCrop> PhotoCrop::framing(int64_t widthPx, int64_t heightPx, float zoom, float centreX,
                                            float centreY, CanvasAspectRatio aspect, int64_t quarterTurns,
                                            std::optional<ImageFrame> frame) {
    if (quarterTurns < 0 || quarterTurns > 3 || widthPx < 1 || heightPx < 1) {
        return std::nullopt;
    }
    const bool turned = quarterTurns % 2 == 1;
    const float image = turned ? static_cast<float>(heightPx) / static_cast<float>(widthPx)
                               : static_cast<float>(widthPx) / static_cast<float>(heightPx);
    const float target = aspect.ratio();
    const float z = !std::isfinite(zoom) || zoom <= 1 ? 1.0f : std::min(zoom, maxZoom);
    const float halfWidth = (image > target ? target / image : 1.0f) / 2 / z;
    const float halfHeight = (image > target ? 1.0f : image / target) / 2 / z;
    const auto centred = [](float centre, float half) {
        const float c = std::isfinite(centre) ? centre : 0.5f;
        return std::min(std::max(c, half), 1 - half);
    };
    const float x = centred(centreX, halfWidth);
    const float y = centred(centreY, halfHeight);
    const auto unit = [](float edge) { return std::clamp(edge, 0.0f, 1.0f); };
    return PhotoCrop{unit(x - halfWidth),  unit(y - halfHeight), unit(x + halfWidth),
                     unit(y + halfHeight), quarterTurns,         aspect,
                     std::move(frame)};
}

std::optional<PhotoCrop::PixelRect> PhotoCrop::pixels(int64_t widthPx, int64_t heightPx) const {
    if (widthPx < 1 || heightPx < 1) {
        return std::nullopt;
    }
    const float cropWidth = (right - left) * static_cast<float>(widthPx);
    const float cropHeight = (bottom - top) * static_cast<float>(heightPx);
    const float fitting = std::min(cropWidth / static_cast<float>(aspect.width),
                                   cropHeight / static_cast<float>(aspect.height));
    const int64_t multiple = std::max<int64_t>(flooredWithin(fitting + multipleTolerance, widthPx), 1);
    // aspect side × multiple, without overflowing, at most the image side.
    const auto side = [multiple](int64_t unit, int64_t limit) {
        return multiple > limit / unit ? limit : std::min(unit * multiple, limit);
    };
    const int64_t width = side(aspect.width, widthPx);
    const int64_t height = side(aspect.height, heightPx);
    const auto offset = [](float edge, int64_t imageSide, float cropSide, int64_t cutSide) {
        const float start =
            edge * static_cast<float>(imageSide) + (cropSide - static_cast<float>(cutSide)) * 0.5f;
        return flooredWithin(start + 0.5f, imageSide - cutSide);
    };
    return PixelRect{offset(left, widthPx, cropWidth, width), offset(top, heightPx, cropHeight, height),
                     width, height};
}

} // namespace orvi
