#include "OrviCore/Drawing/Stroke.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace orvi {

namespace {

constexpr uint32_t rgbMask = 0x00FFFFFF;
constexpr float samePoint = 1e-6f;

float distance(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// The distance from p to the segment a-b; a segment shorter than 1e-6 on both axes is the point a.
float segmentDistance(const NormalizedPoint& p, const NormalizedPoint& a, const NormalizedPoint& b) {
    const float ex = b.x - a.x;
    const float ey = b.y - a.y;
    if (std::abs(ex) < samePoint && std::abs(ey) < samePoint) {
        return distance(p.x - a.x, p.y - a.y);
    }
    const float t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    return distance(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
}

} // namespace

std::optional<Stroke> Stroke::make(std::string strokeID, std::string authorUserID, std::string authorDeviceID,
                                   DrawingTool tool, uint32_t colorARGB, float width,
                                   std::vector<NormalizedPoint> points, uint32_t brushVersion,
                                   std::vector<uint32_t> glitterColors,
                                   std::optional<BrushRecipe> brushRecipe) {
    if (brushRecipe && (brushRecipe->tool() != tool || brushRecipe->baseVersion != brushVersion)) {
        return std::nullopt;
    }
    if (!std::isfinite(width) || width <= 0 || brushVersion == 0) {
        return std::nullopt;
    }
    if (!std::ranges::all_of(points, &NormalizedPoint::isValid)) {
        return std::nullopt;
    }
    if (!validGlitterColors(tool, brushVersion, colorARGB, glitterColors)) {
        return std::nullopt;
    }
    return Stroke{std::move(strokeID),
                  std::move(authorUserID),
                  std::move(authorDeviceID),
                  tool,
                  colorARGB,
                  width,
                  std::move(points),
                  brushVersion,
                  std::move(glitterColors),
                  std::move(brushRecipe)};
}

bool Stroke::validGlitterColors(DrawingTool tool, uint32_t version, uint32_t argb,
                                std::span<const uint32_t> colors) {
    if (colors.empty()) {
        return true;
    }
    if (tool != DrawingTool::glitter || version < 2 || colors.size() < 2 || colors.size() > 5) {
        return false;
    }
    for (size_t i = 0; i < colors.size(); ++i) {
        if ((colors[i] >> 24) != 0xFF ||
            std::ranges::find(colors.subspan(i + 1), colors[i]) != colors.end()) {
            return false;
        }
    }
    return (colors.front() & rgbMask) == (argb & rgbMask);
}

Stroke Stroke::withColor(uint32_t argb) const {
    Stroke recoloured = *this;
    recoloured.colorARGB = argb;
    recoloured.glitterColors.clear();
    return recoloured;
}

bool Stroke::touches(const NormalizedPoint& point, float radius) const {
    const float reach = radius + width * 0.5f;
    if (points.size() == 1) {
        return reach >= distance(point.x - points.front().x, point.y - points.front().y);
    }
    for (size_t i = 1; i < points.size(); ++i) {
        if (reach >= segmentDistance(point, points[i - 1], points[i])) {
            return true;
        }
    }
    return false;
}

} // namespace orvi
