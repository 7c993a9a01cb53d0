#include "OrviCore/Canvas/StickerSnap.h"

#include <cmath>

namespace orvi::StickerSnap {

namespace {

bool nearMiddle(float coordinate) {
    return std::abs(coordinate - 0.5f) <= centrePull;
}

} // namespace

std::optional<float> angle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) {
        a += 360;
    }
    const float nearest = std::floor(a / 90 + 0.5f) * 90;
    if (!(std::abs(a - nearest) <= anglePull)) {
        return std::nullopt;
    }
    return std::fmod(nearest, 360.0f);
}

NormalizedPoint centre(const NormalizedPoint& point) {
    return NormalizedPoint{nearMiddle(point.x) ? 0.5f : point.x, nearMiddle(point.y) ? 0.5f : point.y,
                           std::nullopt, std::nullopt};
}

Lines lines(const NormalizedPoint& centre) {
    return {nearMiddle(centre.x), nearMiddle(centre.y)};
}

Sticker snapped(const Sticker& sticker) {
    Sticker held = sticker;
    if (const auto right = angle(sticker.rotationDegrees)) {
        held.rotationDegrees = *right;
    }
    held.center = centre(sticker.center);
    return held;
}

} // namespace orvi::StickerSnap
