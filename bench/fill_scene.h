#pragma once

#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Fill/FillPainting.h"
#include "OrviCore/Fill/FillRaster.h"
#include "OrviCore/Fill/FillRasterMasks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// A busy square note: 200 wandering strokes of pens, brushes and pencils on white paper, drawn from
// a fixed seed so every run floods the same raster.
namespace fillbench {

using namespace orvi;

inline constexpr int side = 1536;
inline constexpr uint32_t paper = 0xFFFFFFFF;

inline std::vector<Mark> scene() {
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    const DrawingTool tools[] = {DrawingTool::pen, DrawingTool::brush, DrawingTool::pencil,
                                 DrawingTool::marker};
    std::vector<Mark> marks;
    for (int s = 0; s < 200; ++s) {
        std::vector<NormalizedPoint> points;
        float x = next();
        float y = next();
        float heading = next() * 6.2832f;
        for (int p = 0; p < 40; ++p) {
            points.push_back({x, y, std::nullopt, static_cast<uint32_t>(p * 16)});
            heading += (next() - 0.5f) * 0.6f;
            x = std::clamp(x + 0.006f * std::cos(heading), 0.0f, 1.0f);
            y = std::clamp(y + 0.006f * std::sin(heading), 0.0f, 1.0f);
        }
        const DrawingTool tool = tools[s % 4];
        const uint32_t colour = 0xFF000000 | static_cast<uint32_t>(next() * 0xFFFFFF);
        marks.push_back(Mark::ink(*Stroke::make("stroke" + std::to_string(s), "user", "device", tool, colour,
                                                0.004f + 0.006f * next(), std::move(points),
                                                Brushes::current(tool).version, {}, {})));
    }
    return marks;
}

// The paper pixel nearest the middle of the canvas.
inline NormalizedPoint paperTap(const std::vector<uint32_t>& pixels) {
    for (int r = 0; r < side / 2; ++r) {
        for (int x = side / 2 - r; x <= side / 2 + r; ++x) {
            const int i = x + side * (side / 2);
            if (pixels[static_cast<size_t>(i)] == paper) {
                return {(static_cast<float>(x) + 0.5f) / side, 0.5f + 0.5f / side, {}, {}};
            }
        }
    }
    return {0.5f, 0.5f, {}, {}};
}

// The note as the fill sees it.
inline std::vector<uint32_t> appearance(const std::vector<Mark>& marks) {
    PixelSurface surface = *PixelSurface::make(side, side);
    {
        DrawingContext context(surface);
        context.setFillColour(RGBA::fromARGB(paper));
        context.fillRect({0, 0, side, side});
        FillRaster::paintMarks(context, marks, {}, side, side);
    }
    const std::span<const uint32_t> pixels = FillRaster::straightened(surface);
    return {pixels.begin(), pixels.end()};
}

} // namespace fillbench
