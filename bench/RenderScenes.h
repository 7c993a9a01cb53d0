#pragma once

// The strokes the render benchmarks draw.

#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Render/StrokeRenderer.h"
#include "OrviCore/Stamps/StrokeNoise.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace orvi::bench {

inline constexpr int side = 1536;

// A finger's path: samples 8 ms apart, `step` canvas widths apart, turning a little each sample.
inline std::vector<NormalizedPoint> wander(StrokeNoise& noise, size_t count, float step) {
    std::vector<NormalizedPoint> points;
    float x = 0.5f + 0.35f * noise.next();
    float y = 0.5f + 0.35f * noise.next();
    float heading = 3.1416f * noise.next();
    float turn = 0;
    for (size_t i = 0; i < count; ++i) {
        points.push_back({x, y, std::nullopt, static_cast<uint32_t>(i * 8)});
        turn = 0.9f * turn + 0.06f * noise.next();
        heading += turn;
        x += step * std::cos(heading);
        y += step * std::sin(heading);
        // Turn back towards the middle rather than leave the canvas.
        if (x < 0.05f || x > 0.95f || y < 0.05f || y > 0.95f) {
            heading += 3.1416f;
            x = std::clamp(x, 0.05f, 0.95f);
            y = std::clamp(y, 0.05f, 0.95f);
        }
    }
    return points;
}

inline Stroke strokeOf(DrawingTool tool, uint32_t version, std::string id,
                       std::vector<NormalizedPoint> points, uint32_t argb = 0xFF2050C0u) {
    Stroke stroke;
    stroke.strokeID = std::move(id);
    stroke.tool = tool;
    stroke.brushVersion = version;
    stroke.colorARGB = argb;
    stroke.width = Brushes::spec(tool, version).defaultWidth;
    stroke.points = std::move(points);
    return stroke;
}

struct Share {
    DrawingTool tool;
    uint32_t version;
    int strokes; // of 200
};

// What a note is made of: mostly pens, pencils and brushes, a few of everything else, old versions
// among them as stored notes keep them.
inline constexpr Share mix[] = {
    {DrawingTool::pen, 1, 60},        {DrawingTool::brush, 3, 24},      {DrawingTool::brush, 1, 6},
    {DrawingTool::pencil, 2, 24},     {DrawingTool::pencil, 1, 4},      {DrawingTool::marker, 1, 14},
    {DrawingTool::highlighter, 4, 8}, {DrawingTool::highlighter, 3, 4}, {DrawingTool::highlighter, 1, 2},
    {DrawingTool::crayon, 1, 10},     {DrawingTool::chalk, 1, 6},       {DrawingTool::calligraphy, 1, 8},
    {DrawingTool::neon, 1, 6},        {DrawingTool::rainbow, 1, 6},     {DrawingTool::watercolour, 1, 8},
    {DrawingTool::glitter, 4, 6},     {DrawingTool::glitter, 1, 2},     {DrawingTool::airbrush, 1, 2},
};

// 200 strokes of 20 to 120 samples (0.1 to 0.6 canvas widths).
inline std::vector<Stroke> note() {
    StrokeNoise noise("note");
    std::vector<Stroke> strokes;
    int n = 0;
    for (const Share& share : mix) {
        for (int i = 0; i < share.strokes; ++i, ++n) {
            const auto count = static_cast<size_t>(70 + 50 * noise.next());
            const uint32_t hue = static_cast<uint32_t>(n) * 2654435761u;
            Stroke stroke = strokeOf(share.tool, share.version, "stroke-" + std::to_string(n),
                                     wander(noise, count, 0.005f), 0xFF000000u | (hue >> 8));
            if (share.tool == DrawingTool::glitter && share.version >= 2) {
                stroke.glitterColors = {stroke.colorARGB, 0xFFFFD700u, 0xFFFF69B4u};
            }
            strokes.push_back(std::move(stroke));
        }
    }
    return strokes;
}

// Every stroke through the renderer, one after the other on this thread.
inline void paintInOnePass(PixelSurface& surface, const std::vector<Stroke>& strokes) {
    DrawingContext context(surface);
    for (const Stroke& stroke : strokes) {
        StrokeRenderer::paint(context, stroke, side, side);
    }
}

} // namespace orvi::bench
