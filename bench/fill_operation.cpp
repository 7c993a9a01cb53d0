#include "bench/RatioReport.h"
#include "bench/fill_scene.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvi;

FillRaster::FillRequest busyTap(const std::vector<Mark>& marks) {
    FillRaster::FillRequest request;
    request.aspectRatio = {1, 1};
    request.tap = fillbench::paperTap(fillbench::appearance(marks));
    request.colorARGB = 0xFFFF8800;
    request.fillID = "bench";
    return request;
}

bool filled(benchmark::State& state, const FillRaster::RegionResult& result) {
    if (!result.created()) {
        state.SkipWithError("the tap made no fill");
        return false;
    }
    benchmark::DoNotOptimize(result.created()->packedMask.data());
    return true;
}

// The first tap of the fill tool on the busy note, from the marks to the new fill: its walls are
// drawn from nothing.
void fillUnderTheLines(benchmark::State& state) {
    const std::vector<Mark> marks = fillbench::scene();
    const FillRaster::FillRequest request = busyTap(marks);
    for (auto _ : state) {
        FillRaster::WallMemory::shared().forget();
        if (!filled(state, FillRaster::operation(marks, {}, request))) {
            break;
        }
    }
}

// The first tap as a person meets it: choosing the fill tool drew the note's walls and rooms off the
// main thread, while the pointer was on its way to the note.
void fillAfterChoosingTheTool(benchmark::State& state) {
    const std::vector<Mark> marks = fillbench::scene();
    const FillRaster::FillRequest request = busyTap(marks);
    for (auto _ : state) {
        state.PauseTiming();
        FillRaster::WallMemory::shared().forget();
        if (!FillRaster::prepareWalls(marks, request.aspectRatio)) {
            state.SkipWithError("choosing the tool prepared no walls");
            break;
        }
        state.ResumeTiming();
        if (!filled(state, FillRaster::operation(marks, {}, request))) {
            break;
        }
    }
}

// Another tap on the same note, whose walls and rooms the first tap left.
void fillAgain(benchmark::State& state) {
    const std::vector<Mark> marks = fillbench::scene();
    const FillRaster::FillRequest request = busyTap(marks);
    FillRaster::WallMemory::shared().forget();
    (void)FillRaster::operation(marks, {}, request);
    for (auto _ : state) {
        if (!filled(state, FillRaster::operation(marks, {}, request))) {
            break;
        }
    }
}

// A tap after one more stroke was drawn since the last: only that stroke is added to the walls.
void fillAfterAStroke(benchmark::State& state) {
    const std::vector<Mark> marks = fillbench::scene();
    const std::vector<Mark> before(marks.begin(), marks.end() - 1);
    const FillRaster::FillRequest request = busyTap(marks);
    for (auto _ : state) {
        state.PauseTiming();
        FillRaster::WallMemory::shared().forget();
        (void)FillRaster::WallMemory::shared().walls(before, fillbench::side, fillbench::side);
        state.ResumeTiming();
        if (!filled(state, FillRaster::operation(marks, {}, request))) {
            break;
        }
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
BENCHMARK(fillAfterChoosingTheTool)->Unit(benchmark::kMillisecond);
BENCHMARK(fillAgain)->Unit(benchmark::kMillisecond);
BENCHMARK(fillAfterAStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(fillOverEverything)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return orvi::bench::ratiosMain(
        argc, argv, {{"fillAfterChoosingTheTool", "fillUnderTheLines"}},
        {{"fillAfterChoosingTheTool", "first tap after choosing the fill tool", "under 33 ms, two frames"}});
}
