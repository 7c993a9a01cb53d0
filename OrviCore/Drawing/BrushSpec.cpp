#include "OrviCore/Drawing/BrushSpec.h"

#include "OrviCore/Drawing/BrushColour.h"
#include "OrviCore/Drawing/PaperGrain.h"

#include <algorithm>
#include <cmath>

namespace orvi {

float GrainSpec::alpha(int64_t column, int64_t row) const {
    return PaperGrain::value(column, row) < holes ? holeAlpha : 1.0f;
}

bool SparkleSpec::glints(int64_t index) const {
    return glint > 0 && PaperGrain::value(index, glintRow) < glint;
}

uint32_t SparkleSpec::flakeARGB(uint32_t base, int64_t index) const {
    const float v = PaperGrain::value(index, flakeRow);
    if (v < shadowShare) {
        return BrushColour::towardBlack(base, (1 - v / shadowShare) * shadow);
    }
    const float light = (v - shadowShare) / (1 - shadowShare);
    return BrushColour::towardWhite(base, light * light * whiteness);
}

uint32_t BrushSpec::renderedARGB(uint32_t argb) const {
    if (!(opacity < 1)) {
        return argb;
    }
    const float alpha = std::floor(opacity * static_cast<float>(argb >> 24) + 0.5f);
    const auto byte = alpha > 0 ? static_cast<uint32_t>(std::min(alpha, 255.0f)) : 0u;
    return byte << 24 | (argb & 0xFFFFFFu);
}

} // namespace orvi

size_t std::hash<orvi::GrainSpec>::operator()(const orvi::GrainSpec& grain) const noexcept {
    size_t seed = 0;
    for (float field : {grain.cell, grain.holes, grain.holeAlpha}) {
        // Adding zero turns -0 into +0, so equal specs hash alike.
        seed ^= std::hash<float>{}(field + 0.0f) + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
    }
    return seed;
}
