#pragma once

#include "OrviCore/Drawing/Fill.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Drawing/Stroke.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvi::testing {

// A fill of the cells (column, row) for which `inside` holds.
inline Fill fillWhere(int64_t width, int64_t height, const std::function<bool(int64_t, int64_t)>& inside,
                      uint32_t argb = 0xFF00A000, uint32_t version = Fill::bordered,
                      std::string id = "fill") {
    std::vector<bool> cells;
    for (int64_t y = 0; y < height; ++y) {
        for (int64_t x = 0; x < width; ++x) {
            cells.push_back(inside(x, y));
        }
    }
    return *Fill::make(std::move(id), "u", "d", width, height, version, argb, Fill::packed(cells));
}

// The cells of the square [from, to) on both axes.
inline Fill squareFill(int64_t side, int64_t from, int64_t to, uint32_t argb = 0xFF00A000,
                       uint32_t version = Fill::bordered, std::string id = "fill") {
    return fillWhere(
        side, side, [=](int64_t x, int64_t y) { return x >= from && x < to && y >= from && y < to; }, argb,
        version, std::move(id));
}

inline Mark inkLine(DrawingTool tool, NormalizedPoint from, NormalizedPoint to, float width = 0.04f,
                    uint32_t argb = 0xFF000000) {
    Stroke stroke;
    stroke.strokeID = "line";
    stroke.tool = tool;
    stroke.colorARGB = argb;
    stroke.width = width;
    stroke.points = {from, to};
    return Mark::ink(std::move(stroke));
}

} // namespace orvi::testing
