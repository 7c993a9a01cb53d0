#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"
#include "OrviCore/Render/StrokeRenderer.h"
#include "bench/RenderScenes.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <vector>

namespace {

using namespace orvi;
using namespace orvi::bench;

// 50 strokes of 100 samples of one plain-line brush.
std::vector<Stroke> lines(DrawingTool tool, uint32_t version) {
    StrokeNoise noise("lines");
    std::vector<Stroke> strokes;
    for (int i = 0; i < 50; ++i) {
        strokes.push_back(strokeOf(tool, version, "line", wander(noise, 100, 0.005f), 0xFF2050C0u));
    }
    return strokes;
}

void throughRenderer(benchmark::State& state, DrawingTool tool, uint32_t version) {
    const std::vector<Stroke> strokes = lines(tool, version);
    PixelSurface surface = *PixelSurface::make(side, side);
    for (auto _ : state) {
        DrawingContext context(surface);
        for (const Stroke& stroke : strokes) {
            StrokeRenderer::paint(context, stroke, side, side);
        }
        benchmark::DoNotOptimize(surface.bytes().data());
    }
}

// The same lines with Cairo alone: the least the renderer can cost.
void plainCairo(benchmark::State& state, DrawingTool tool, uint32_t version) {
    const std::vector<Stroke> strokes = lines(tool, version);
    const BrushSpec& spec = Brushes::spec(tool, version);
    PixelSurface surface = *PixelSurface::make(side, side);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface.cairo());
        for (const Stroke& stroke : strokes) {
            const uint32_t argb = spec.renderedARGB(stroke.colorARGB);
            cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                  (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
            cairo_move_to(cr, side * stroke.points[0].x, side * stroke.points[0].y);
            for (size_t i = 1; i < stroke.points.size(); ++i) {
                cairo_line_to(cr, side * stroke.points[i].x, side * stroke.points[i].y);
            }
            cairo_set_line_width(cr, side * stroke.width * spec.widthFactor);
            cairo_set_line_cap(cr,
                               spec.cap == BrushCap::square ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        benchmark::DoNotOptimize(surface.bytes().data());
    }
}

} // namespace

BENCHMARK_CAPTURE(throughRenderer, pen, DrawingTool::pen, 1)
    ->Name("Lines 1536/50 pen strokes, renderer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainCairo, pen, DrawingTool::pen, 1)
    ->Name("Lines 1536/50 pen strokes, plain Cairo")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(throughRenderer, brush, DrawingTool::brush, 1)
    ->Name("Lines 1536/50 brush v1 strokes, renderer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainCairo, brush, DrawingTool::brush, 1)
    ->Name("Lines 1536/50 brush v1 strokes, plain Cairo")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(throughRenderer, highlighter, DrawingTool::highlighter, 4)
    ->Name("Lines 1536/50 highlighter strokes, renderer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainCairo, highlighter, DrawingTool::highlighter, 4)
    ->Name("Lines 1536/50 highlighter strokes, plain Cairo")
    ->Unit(benchmark::kMillisecond);
