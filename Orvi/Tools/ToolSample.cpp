#include "Orvi/Tools/ToolSample.h"

#include "OrviCore/Drawing/Brushes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace orvi {

namespace {

struct Brush {
    DrawingTool tool;
    BrushSpec spec;
    uint32_t version;
    std::optional<BrushRecipe> recipe;
};

std::optional<Brush> brushOf(const WheelItem& item) {
    if (const auto* brush = item.as<WheelItem::Brush>()) {
        if (brush->tool == DrawingTool::eraser || brush->tool == DrawingTool::fill) {
            return std::nullopt;
        }
        const BrushSpec& spec = Brushes::current(brush->tool);
        return Brush{brush->tool, spec, spec.version, std::nullopt};
    }
    if (const auto* preset = item.as<WheelItem::Preset>()) {
        const BrushRecipe& recipe = preset->preset.recipe;
        std::string name = recipe.baseTool;
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const auto tool = drawingToolNamed(name);
        if (!tool) {
            return std::nullopt;
        }
        return Brush{*tool, recipe.resolve(), recipe.baseVersion, recipe};
    }
    return std::nullopt;
}

BrushSpec specOf(const Stroke& stroke) {
    return stroke.brushRecipe ? stroke.brushRecipe->resolve()
                              : Brushes::spec(stroke.tool, stroke.brushVersion);
}

} // namespace

std::optional<Stroke> toolSample::stroke(const WheelItem& item, uint32_t ink,
                                         std::span<const uint32_t> glitterColors) {
    const auto brush = brushOf(item);
    if (!brush) {
        return std::nullopt;
    }
    const bool pressure = brush->spec.dynamics != DynamicsSpec::none;
    std::vector<NormalizedPoint> wave;
    for (int i = 0; i < points; ++i) {
        const float t = float(i) / float(points - 1);
        NormalizedPoint point;
        point.x = 0.06f + 0.88f * t;
        point.y = 0.5f - 0.26f * std::sin(2 * std::numbers::pi_v<float> * t);
        point.timeOffsetMillis = uint32_t(16 * i);
        if (pressure) {
            // sin(π) is a hair below 0 in floats, which no stroke accepts as a pressure.
            point.pressure = std::max(0.0f, std::sin(std::numbers::pi_v<float> * t));
        }
        wave.push_back(point);
    }
    const uint32_t first = glitterColors.empty() ? ink : glitterColors.front();
    std::vector<uint32_t> glitter;
    if (Stroke::validGlitterColors(brush->tool, brush->version, first, glitterColors)) {
        glitter.assign(glitterColors.begin(), glitterColors.end());
    }
    const uint32_t base = glitter.empty() ? ink : glitter.front();
    const auto alpha = uint32_t(std::lround(brush->spec.defaultOpacity * 255));
    return Stroke::make("tool-preview", "", "", brush->tool, (alpha << 24) | (base & 0xFFFFFFu),
                        brush->spec.defaultWidth, std::move(wave), brush->version, std::move(glitter),
                        brush->recipe);
}

std::optional<Stroke> toolSample::fitted(const Stroke& stroke, double width, double height,
                                         double canvasWidth) {
    if (!(width > 0) || !(height > 0) || !(canvasWidth > 0)) {
        return std::nullopt;
    }
    const BrushSpec spec = specOf(stroke);
    const double base = std::min(0.4 * height / double(spec.dynamics.maxSize),
                                 canvasWidth * double(stroke.width) * double(spec.widthFactor));
    return Stroke::make(stroke.strokeID, stroke.authorUserID, stroke.authorDeviceID, stroke.tool,
                        stroke.colorARGB, float(base / double(spec.widthFactor) / width), stroke.points,
                        stroke.brushVersion, stroke.glitterColors, stroke.brushRecipe);
}

} // namespace orvi
