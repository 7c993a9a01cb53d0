#pragma once

#include "OrviCore/Drawing/Mark.h"

#include <optional>
#include <string>
#include <vector>

// Small marks for tests, with the fields a test does not care about filled in.
namespace orvi::fixtures {

// A point, with neither time nor pressure unless given.
inline NormalizedPoint at(float x, float y, std::optional<uint32_t> time = std::nullopt,
                          std::optional<float> pressure = std::nullopt) {
    return {x, y, pressure, time};
}

inline std::optional<Stroke> stroke(std::string id, std::vector<NormalizedPoint> points,
                                    DrawingTool tool = DrawingTool::pen, uint32_t argb = 0xFFFF0000,
                                    float width = 0.02f) {
    return Stroke::make(std::move(id), "user", "device", tool, argb, width, std::move(points), 1, {}, {});
}

// A stroke of `count` points along the top of the canvas.
inline std::optional<Stroke> strokeOfPoints(std::string id, size_t count) {
    std::vector<NormalizedPoint> points;
    for (size_t i = 0; i < count; ++i) {
        points.push_back({static_cast<float>(i) / 100, 0.1f, {}, {}});
    }
    return stroke(std::move(id), std::move(points));
}

inline std::optional<Sticker> sticker(std::string id, NormalizedPoint centre = {0.5f, 0.5f, {}, {}},
                                      float width = 0.4f, float aspectRatio = 1, float rotation = 0,
                                      std::optional<PlacedShape> shape = std::nullopt) {
    return Sticker::make(std::move(id), "user", "device", "image", centre, width, rotation, aspectRatio,
                         std::nullopt, std::nullopt, shape);
}

// A fill whose listed cells (in cell order) are painted.
inline std::optional<Fill> fill(std::string id, int64_t width, int64_t height, std::vector<bool> cells,
                                uint32_t argb = 0xFF00FF00) {
    cells.resize(static_cast<size_t>(width * height), false);
    return Fill::make(std::move(id), "user", "device", width, height, Fill::bordered, argb,
                      Fill::packed(cells));
}

inline std::optional<StyleEdit> restyle(std::string id, std::string target, uint32_t argb) {
    return StyleEdit::make(std::move(id), "user", "device", std::move(target), argb);
}

// The ids of the marks, in list order.
inline std::vector<std::string> idsOf(const std::vector<Mark>& marks) {
    std::vector<std::string> ids;
    for (const Mark& mark : marks) {
        ids.push_back(mark.id());
    }
    return ids;
}

} // namespace orvi::fixtures
