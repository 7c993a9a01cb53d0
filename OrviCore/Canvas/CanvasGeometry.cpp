#include "OrviCore/Canvas/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace orvi::CanvasGeometry {

float clampedScale(float scale) {
    if (!std::isfinite(scale) || scale <= 1) {
        return 1;
    }
    return std::min(scale, maxZoom);
}

float clampedPan(float pan, float side, float scale) {
    if (!std::isfinite(pan)) {
        return 0;
    }
    const float largest = (side * scale - side) * 0.5f;
    if (!(largest > 0)) {
        return 0;
    }
    return std::clamp(pan, -largest, largest);
}

Box box(float surfaceWidth, float surfaceHeight, CanvasAspectRatio aspectRatio) {
    const auto usable = [](float side) { return std::isfinite(side) && side > 0; };
    if (!usable(surfaceWidth) || !usable(surfaceHeight)) {
        return Box::empty();
    }
    const float wanted = static_cast<float>(aspectRatio.width) / static_cast<float>(aspectRatio.height);
    Box fitted;
    if (surfaceWidth / surfaceHeight < wanted) {
        fitted.width = surfaceWidth;
        fitted.height = surfaceWidth / wanted;
    } else {
        fitted.width = surfaceHeight * wanted;
        fitted.height = surfaceHeight;
    }
    fitted.left = (surfaceWidth - fitted.width) * 0.5f;
    fitted.top = (surfaceHeight - fitted.height) * 0.5f;
    return fitted;
}

Box viewed(const Box& fitted, float scale, float panX, float panY) {
    const float s = clampedScale(scale);
    return {
        .left = fitted.left - (fitted.width * s - fitted.width) * 0.5f + clampedPan(panX, fitted.width, s),
        .top = fitted.top - (fitted.height * s - fitted.height) * 0.5f + clampedPan(panY, fitted.height, s),
        .width = fitted.width * s,
        .height = fitted.height * s,
    };
}

std::optional<NormalizedPoint> toNormalized(const Box& box, float surfaceX, float surfaceY) {
    if (!(box.width > 0) || !(box.height > 0)) {
        return std::nullopt;
    }
    return NormalizedPoint{(surfaceX - box.left) / box.width, (surfaceY - box.top) / box.height, std::nullopt,
                           std::nullopt};
}

View zoomAbout(const Box& fitted, float anchorX, float anchorY, float startScale, float startPanX,
               float startPanY, float scale) {
    const float s = clampedScale(scale);
    const float ratio = s / std::max(startScale, 0.001f);
    const float ax = anchorX - (fitted.left + fitted.width * 0.5f);
    const float ay = anchorY - (fitted.top + fitted.height * 0.5f);
    return {
        .scale = s,
        .panX = clampedPan(ax - (ax - startPanX) * ratio, fitted.width, s),
        .panY = clampedPan(ay - (ay - startPanY) * ratio, fitted.height, s),
    };
}

} // namespace orvi::CanvasGeometry
