#include "OrviCore/Canvas/StrokeSmoother.h"
#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Stamps/Stamps.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace orvi;

constexpr int samples = 2000;

// A looping, wobbling stroke sampled every 8 ms, as a finger would give it.
std::vector<NormalizedPoint> fingerStroke() {
    std::vector<NormalizedPoint> points;
    for (int i = 0; i < samples; ++i) {
        const float t = static_cast<float>(i) / samples;
        const float wobble = 0.004f * std::sin(static_cast<float>(i) * 1.7f);
        points.push_back(NormalizedPoint{0.5f + 0.35f * std::cos(t * 12.566f) + wobble,
                                         0.5f + 0.3f * std::sin(t * 18.85f) - wobble, std::nullopt,
                                         static_cast<uint32_t>(i * 8)});
    }
    return points;
}

void smoothing(benchmark::State& state) {
    const auto points = fingerStroke();
    for (auto _ : state) {
        StrokeSmoother smoother(Smoothing{Smoothing::light}, LoopClosureAssist::make(0.02f, 0.75f));
        for (const auto& point : points) {
            smoother.add(point);
        }
        benchmark::DoNotOptimize(smoother.points().data());
    }
}

void stampWalk(benchmark::State& state, DrawingTool tool, uint32_t version) {
    Stroke stroke;
    stroke.strokeID = "bench-stroke";
    stroke.tool = tool;
    const BrushSpec& spec = Brushes::spec(tool, version);
    stroke.width = spec.defaultWidth;
    stroke.points = fingerStroke();
    size_t count = 0;
    for (auto _ : state) {
        const auto stamps = Stamps::along(stroke, spec, 0.75f);
        count = stamps.size();
        benchmark::DoNotOptimize(stamps.data());
    }
    state.counters["stamps"] = static_cast<double>(count);
}

} // namespace

BENCHMARK(smoothing)->Name("StrokeSmoother/2000 samples")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stampWalk, brush, DrawingTool::brush, 3)
    ->Name("Stamps/2000 samples, brush")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stampWalk, pencil, DrawingTool::pencil, 2)
    ->Name("Stamps/2000 samples, pencil")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stampWalk, highlighter, DrawingTool::highlighter, 3)
    ->Name("Stamps/2000 samples, stroke-following highlighter")
    ->Unit(benchmark::kMicrosecond);
