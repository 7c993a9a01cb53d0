#include "bench/RatioReport.h"

#include "OrviPlatform/Vision/SubjectSegmenter.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

// The automatic cut of a 1024² picture beside OpenCV's GrabCut alone, at the working size with the
// same iterations and at full size for a single iteration.
namespace {

constexpr int side = 1024;

// A red disc on a grey ramp, as premultiplied opaque ARGB words.
const std::vector<uint32_t>& picture() {
    static const std::vector<uint32_t> words = [] {
        std::vector<uint32_t> pixels(size_t(side) * side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const auto ramp = uint32_t(40 + (x + y) * 130 / (2 * side));
                const bool disc = std::hypot(x - 420.0, y - 470.0) < 260;
                pixels[size_t(y) * side + size_t(x)] =
                    disc ? 0xFFDC1E28u : 0xFF000000u | ramp << 16 | (ramp + 20) << 8 | (ramp + 10);
            }
        }
        return pixels;
    }();
    return words;
}

cv::Mat colour(int size) {
    cv::Mat words(side, side, CV_8UC4, const_cast<uint32_t*>(picture().data()));
    cv::Mat bgr;
    cv::cvtColor(words, bgr, cv::COLOR_BGRA2BGR);
    if (size != side) {
        cv::resize(bgr, bgr, cv::Size(size, size), 0, 0, cv::INTER_AREA);
    }
    return bgr;
}

void grabCut(const cv::Mat& image, int iterations) {
    const int inset = int(std::lround(image.cols * orvi::SubjectSegmenter::inset));
    cv::Mat labels(image.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
    cv::Mat background;
    cv::Mat foreground;
    cv::theRNG().state = orvi::SubjectSegmenter::seed;
    cv::grabCut(image, labels, cv::Rect(inset, inset, image.cols - 2 * inset, image.rows - 2 * inset),
                background, foreground, iterations, cv::GC_INIT_WITH_RECT);
    benchmark::DoNotOptimize(labels.data);
}

void automaticCut(benchmark::State& state) {
    const auto& words = picture();
    const std::span bytes(reinterpret_cast<const uint8_t*>(words.data()), words.size() * 4);
    for (auto _ : state) {
        auto mask = orvi::SubjectSegmenter::subjectMask(bytes, side, side, side * 4);
        benchmark::DoNotOptimize(mask->data());
    }
}

void grabCutAtWorkingSize(benchmark::State& state) {
    const cv::Mat image = colour(orvi::SubjectSegmenter::longestWorkingEdge);
    for (auto _ : state) {
        grabCut(image, orvi::SubjectSegmenter::iterations);
    }
}

void grabCutOnceAtFullSize(benchmark::State& state) {
    const cv::Mat image = colour(side);
    for (auto _ : state) {
        grabCut(image, 1);
    }
}

} // namespace

BENCHMARK(automaticCut)->Unit(benchmark::kMillisecond);
BENCHMARK(grabCutAtWorkingSize)->Unit(benchmark::kMillisecond);
BENCHMARK(grabCutOnceAtFullSize)->Unit(benchmark::kMillisecond);

ORVI_RATIOS_MAIN({"automaticCut", "grabCutAtWorkingSize"}, {"automaticCut", "grabCutOnceAtFullSize"})
