#include "bench/fill_scene.h"

#include "OrviCore/Fill/FloodFill.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

namespace {

using namespace orvi;

struct Flood {
    std::vector<uint32_t> pixels;
    std::optional<FloodFill::Mask> ink;
    int seedX;
    int seedY;
};

const Flood& flood() {
    static const Flood built = [] {
        const std::vector<Mark> marks = fillbench::scene();
        Flood f{fillbench::appearance(marks), std::nullopt, 0, 0};
        const NormalizedPoint tap = fillbench::paperTap(f.pixels);
        f.seedX = static_cast<int>(tap.x * fillbench::side);
        f.seedY = static_cast<int>(tap.y * fillbench::side);
        f.ink = FillRaster::boundaryMasks(marks, fillbench::side, fillbench::side)->solid;
        return f;
    }();
    return built;
}

// The span flood by colour alone, as OpenCV's flood below does it.
void regionByColour(benchmark::State& state) {
    const Flood& f = flood();
    const auto byColour = [&f] {
        return FloodFill::region(f.pixels, std::nullopt, fillbench::side, fillbench::side, f.seedX, f.seedY,
                                 0xFFFF0000, 16, 3, 3, std::nullopt, neverCancelled);
    };
    const FloodFill::Mask taken = byColour().value_or(FloodFill::Mask{});
    for (auto _ : state) {
        benchmark::DoNotOptimize(byColour());
    }
    state.counters["pixels"] = static_cast<double>(std::count(taken.begin(), taken.end(), 1));
}

// The flood as the fill runs it: confined to the seed's room of the walls, gaps of 3 px closed.
void regionInItsRoom(benchmark::State& state) {
    const Flood& f = flood();
    for (auto _ : state) {
        const auto mask = FloodFill::region(f.pixels, f.ink, fillbench::side, fillbench::side, f.seedX,
                                            f.seedY, 0xFFFF0000, 16, 3, 3, std::nullopt, neverCancelled);
        benchmark::DoNotOptimize(mask->data());
    }
}

// OpenCV on the same raster: 4-connected, each channel within 16 of the seed's, mask only.
void openCVFloodFill(benchmark::State& state) {
    const Flood& f = flood();
    cv::Mat argb(fillbench::side, fillbench::side, CV_8UC4, const_cast<uint32_t*>(f.pixels.data()));
    cv::Mat image;
    cv::cvtColor(argb, image, cv::COLOR_BGRA2BGR);
    int taken = 0;
    for (auto _ : state) {
        cv::Mat mask = cv::Mat::zeros(fillbench::side + 2, fillbench::side + 2, CV_8UC1);
        taken = cv::floodFill(image, mask, cv::Point(f.seedX, f.seedY), cv::Scalar(), nullptr,
                              cv::Scalar::all(16), cv::Scalar::all(16),
                              4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (1 << 8));
        benchmark::DoNotOptimize(mask.data);
    }
    state.counters["pixels"] = taken;
}

} // namespace

BENCHMARK(regionByColour)->Unit(benchmark::kMillisecond);
BENCHMARK(regionInItsRoom)->Unit(benchmark::kMillisecond);
BENCHMARK(openCVFloodFill)->Unit(benchmark::kMillisecond);
