#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"
#include "OrviCore/Render/StrokeRenderer.h"
#include "OrviCore/Stamps/Stamps.h"
#include "bench/RenderScenes.h"

#include "bench/RatioReport.h"

#include <string>
#include <vector>

namespace {

using namespace orvi;
using namespace orvi::bench;

PixelSurface canvas() {
    return *PixelSurface::make(side, side);
}

// One long scribble that reaches the stamp cap.
void longStroke(benchmark::State& state, DrawingTool tool, uint32_t version) {
    StrokeNoise noise("long");
    const Stroke stroke = strokeOf(tool, version, "long", wander(noise, 12000, 0.004f));
    const size_t stamps = Stamps::along(stroke, Brushes::brush(stroke), 1).size();
    PixelSurface surface = canvas();
    for (auto _ : state) {
        DrawingContext context(surface);
        StrokeRenderer::paint(context, stroke, side, side);
        benchmark::DoNotOptimize(surface.bytes().data());
    }
    state.counters["stamps"] = static_cast<double>(stamps);
}

void wholeNote(benchmark::State& state) {
    const std::vector<Stroke> strokes = note();
    size_t stamps = 0;
    for (const Stroke& stroke : strokes) {
        stamps += Stamps::along(stroke, Brushes::brush(stroke), 1).size();
    }
    PixelSurface surface = canvas();
    for (auto _ : state) {
        DrawingContext context(surface);
        for (const Stroke& stroke : strokes) {
            StrokeRenderer::paint(context, stroke, side, side);
        }
        benchmark::DoNotOptimize(surface.bytes().data());
    }
    state.counters["strokes"] = static_cast<double>(strokes.size());
    state.counters["stamps"] = static_cast<double>(stamps);
}

// The same note with the stamp strokes' layers made ahead on other threads and laid in turn.
void wholeNoteInTurn(benchmark::State& state) {
    const std::vector<Stroke> strokes = note();
    PixelSurface surface = canvas();
    for (auto _ : state) {
        DrawingContext context(surface);
        StrokeRenderer::paintInTurn(context, strokes, side, side, static_cast<unsigned>(state.range(0)));
        benchmark::DoNotOptimize(surface.bytes().data());
    }
}

// The note's strokes of one tool version, to see where the note's time goes.
void noteStrokesOf(benchmark::State& state, DrawingTool tool, uint32_t version) {
    std::vector<Stroke> strokes;
    for (Stroke& stroke : note()) {
        if (stroke.tool == tool && stroke.brushVersion == version) {
            strokes.push_back(std::move(stroke));
        }
    }
    PixelSurface surface = canvas();
    for (auto _ : state) {
        DrawingContext context(surface);
        for (const Stroke& stroke : strokes) {
            StrokeRenderer::paint(context, stroke, side, side);
        }
        benchmark::DoNotOptimize(surface.bytes().data());
    }
    state.counters["strokes"] = static_cast<double>(strokes.size());
}

void registerNoteParts() {
    for (const Share& share : mix) {
        const std::string name = "Note 1536/strokes of " + std::string(rawValue(share.tool)) + " v" +
                                 std::to_string(share.version);
        benchmark::RegisterBenchmark(name.c_str(), noteStrokesOf, share.tool, share.version)
            ->Unit(benchmark::kMillisecond);
    }
}

[[maybe_unused]] const int registered = (registerNoteParts(), 0);

} // namespace

BENCHMARK_CAPTURE(longStroke, brush, DrawingTool::brush, 3)
    ->Name("Stroke 1536/20000 stamps, brush v3")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(longStroke, pencil, DrawingTool::pencil, 2)
    ->Name("Stroke 1536/20000 stamps, pencil v2 (soft tip)")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(longStroke, watercolour, DrawingTool::watercolour, 1)
    ->Name("Stroke 1536/20000 stamps, watercolour (wet edge, grain)")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(longStroke, glitter, DrawingTool::glitter, 4)
    ->Name("Stroke 1536/20000 stamps, glitter v4 (flakes, glints)")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(wholeNote)->Name("Note 1536/200 strokes")->Unit(benchmark::kMillisecond);
BENCHMARK(wholeNoteInTurn)
    ->Name("Note 1536/200 strokes, layers made ahead on threads")
    ->Arg(2)
    ->Arg(4)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

ORVI_RATIOS_MAIN({"Stroke 1536/20000 stamps, watercolour (wet edge, grain)",
                  "Stroke 1536/20000 stamps, brush v3"},
                 {"Stroke 1536/20000 stamps, glitter v4 (flakes, glints)",
                  "Stroke 1536/20000 stamps, brush v3", "<= 3"})
