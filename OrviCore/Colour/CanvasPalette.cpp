#include "OrviCore/Colour/CanvasPalette.h"

#include "OrviCore/Drawing/Brushes.h"

#include <algorithm>
#include <cmath>

namespace orvi::CanvasPalette {

namespace {

// The natural logarithm of maxRenderedWidth / minRenderedWidth = 45.
constexpr float logRange = 3.8066626f;

// NaN counts as 0.
float clamp01(float x) {
    return x > 0 ? std::min(x, 1.0f) : 0.0f;
}

} // namespace

float widthAt(DrawingTool tool, float fraction) {
    return minRenderedWidth * std::pow(45.0f, clamp01(fraction)) / Brushes::current(tool).widthFactor;
}

float fractionOf(DrawingTool tool, float width) {
    const float rendered = width * Brushes::current(tool).widthFactor;
    if (!(rendered > minRenderedWidth)) {
        return 0;
    }
    return clamp01(std::log(rendered / minRenderedWidth) / logRange);
}

} // namespace orvi::CanvasPalette
