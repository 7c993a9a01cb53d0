// A camera photo made into a background, beside libjpeg doing the least the same job needs.
#include "OrviCore/Media/MediaNormalizer.h"
#include "bench/CameraPhoto.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvi;

void normalisedBackground(benchmark::State& state) {
    const std::vector<uint8_t>& photo = bench::cameraPhoto();
    for (auto _ : state) {
        const auto background = MediaNormalizer::background(photo);
        if (!background || background->width != 2048) {
            state.SkipWithError("no background");
            return;
        }
        benchmark::DoNotOptimize(background->data.data());
    }
}

// libjpeg alone: the same scaled decode (5/8, the first eighth that keeps 2048 across), then the
// top-left 2048 × 1536 of it encoded at quality 90. No resampling, no orientation, no checks.
void libjpegAlone(benchmark::State& state) {
    const std::vector<uint8_t>& photo = bench::cameraPhoto();
    for (auto _ : state) {
        const auto rows = bench::decodeJPEG(photo, 5);
        auto jpeg = bench::encodeJPEG(rows, 2048, 1536);
        benchmark::DoNotOptimize(jpeg.data());
    }
}

} // namespace

BENCHMARK(normalisedBackground)->Unit(benchmark::kMillisecond);
BENCHMARK(libjpegAlone)->Unit(benchmark::kMillisecond);
