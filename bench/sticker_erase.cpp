// One move of the eraser on a 1024² sticker photo with the preview of the masked photo after it,
// beside OpenCV drawing the same thick line into a mask and multiplying the photo by it.
#include "OrviCore/Fill/StickerCutMask.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/RatioReport.h"

namespace {

using namespace orvi;

constexpr int side = 1024;
// The editor's first brush, in photo pixels, and a finger's move between two touch reports.
constexpr double radius = 0.035 * side;
constexpr double move = 24;

// A grey ramp with a red disc, opaque.
PixelSurface photo() {
    auto surface = *PixelSurface::make(side, side);
    auto rows = surface.bytes();
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows.data() + size_t(y) * size_t(surface.stride()));
        for (int x = 0; x < side; ++x) {
            const auto ramp = uint32_t(40 + (x + y) * 130 / (2 * side));
            row[x] = std::hypot(x - 500.0, y - 480.0) < 300 ? 0xFFDC1E28u
                                                            : 0xFF000000u | ramp << 16 | ramp << 8 | ramp;
        }
    }
    surface.markDirty();
    return surface;
}

// The n-th move of a stroke that circles the middle of the photo.
std::pair<StickerCutMask::Point, StickerCutMask::Point> segment(int64_t n) {
    const double step = move / 300;
    auto at = [step](int64_t i) {
        return StickerCutMask::Point{512 + 300 * std::cos(double(i) * step),
                                     512 + 300 * std::sin(double(i) * step)};
    };
    return {at(n), at(n + 1)};
}

void eraseMoveWithPreview(benchmark::State& state) {
    auto mask = *StickerCutMask::make(photo());
    int64_t n = 0;
    for (auto _ : state) {
        const auto [from, to] = segment(n++);
        mask.paint(from, to, radius, false);
        auto preview = mask.image(false);
        benchmark::DoNotOptimize(preview->bytes().data());
    }
}

void openCVLineAndMultiply(benchmark::State& state) {
    const auto surface = photo();
    const cv::Mat image(side, side, CV_8UC4, const_cast<uint8_t*>(surface.bytes().data()),
                        size_t(surface.stride()));
    cv::Mat mask(side, side, CV_8UC4, cv::Scalar::all(255));
    cv::Mat preview;
    int64_t n = 0;
    for (auto _ : state) {
        const auto [from, to] = segment(n++);
        cv::line(mask, cv::Point2d(from.x, from.y), cv::Point2d(to.x, to.y), cv::Scalar::all(0),
                 int(std::lround(2 * radius)), cv::LINE_AA);
        cv::multiply(image, mask, preview, 1.0 / 255);
        benchmark::DoNotOptimize(preview.data);
    }
}

} // namespace

BENCHMARK(eraseMoveWithPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(openCVLineAndMultiply)->Unit(benchmark::kMillisecond);

ORVI_RATIO_MAIN("eraseMoveWithPreview", "openCVLineAndMultiply");
