#include "bench/fill_scene.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvi;

// One tap of the fill tool on the busy note, from the marks to the new fill.
void fillUnderTheLines(benchmark::State& state) {
    const std::vector<Mark> marks = fillbench::scene();
    FillRaster::FillRequest request;
    request.aspectRatio = {1, 1};
    request.tap = fillbench::paperTap(fillbench::appearance(marks));
    request.colorARGB = 0xFFFF8800;
    request.fillID = "bench";
    for (auto _ : state) {
        const FillRaster::RegionResult result = FillRaster::operation(marks, {}, request);
        if (!result.created()) {
            state.SkipWithError("the tap made no fill");
            break;
        }
        benchmark::DoNotOptimize(result.created()->packedMask.data());
    }
}

// A tap on paper with no walls at all: the colour flood over the whole canvas.
void fillOverEverything(benchmark::State& state) {
    FillRaster::FillRequest request;
    request.aspectRatio = {1, 1};
    request.tap = {0.5f, 0.5f, {}, {}};
    request.colorARGB = 0xFFFF8800;
    for (auto _ : state) {
        const FillRaster::RegionResult result = FillRaster::operation({}, {}, request);
        benchmark::DoNotOptimize(result.created());
    }
}

} // namespace

BENCHMARK(fillUnderTheLines)->Unit(benchmark::kMillisecond);
BENCHMARK(fillOverEverything)->Unit(benchmark::kMillisecond);
