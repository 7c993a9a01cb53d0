#include "OrviCore/Drawing/CanvasBackground.h"

#include <numeric>

namespace orvi {

std::optional<CanvasAspectRatio> CanvasAspectRatio::make(int64_t width, int64_t height) {
    if (width < 1 || height < 1) {
        return std::nullopt;
    }
    return CanvasAspectRatio{width, height};
}

std::optional<CanvasPhoto> CanvasPhoto::make(std::string photoID, int64_t widthPx, int64_t heightPx,
                                             bool isPaper) {
    if (widthPx < 1 || heightPx < 1) {
        return std::nullopt;
    }
    return CanvasPhoto{std::move(photoID), widthPx, heightPx, isPaper};
}

CanvasAspectRatio CanvasPhoto::aspectRatio() const {
    if (widthPx < 1 || heightPx < 1) {
        return CanvasAspectRatio::defaultRatio();
    }
    const int64_t divisor = std::gcd(widthPx, heightPx);
    return CanvasAspectRatio{widthPx / divisor, heightPx / divisor};
}

std::optional<uint32_t> CanvasBackground::colour() const {
    if (const auto* argb = std::get_if<uint32_t>(&value_)) {
        return *argb;
    }
    return std::nullopt;
}

CanvasAspectRatio CanvasBackground::aspectRatio() const {
    if (const auto* picture = photo()) {
        return picture->aspectRatio();
    }
    return CanvasAspectRatio::defaultRatio();
}

} // namespace orvi
