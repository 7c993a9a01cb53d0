// Revision-sized pictures as WebP at the preview quality, beside libwebp's own one-call encoder
// (the settings cwebp uses at that quality).
#include "OrviCore/Codecs/MediaPixels.h"
#include "OrviCore/Codecs/MediaPolicy.h"
#include "OrviCore/Codecs/WebPEncoder.h"
#include "OrviCore/Render/DrawingContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <webp/encode.h>

namespace {

using namespace orvi;

constexpr int width = 1152;
constexpr int height = 1536;
constexpr int quality = MediaPolicy::previewWebPQuality;

// Straight RGBA of a drawing: loops of ink on a clear ground (an overlay), or over a shaded
// opaque ground (a composite).
std::vector<uint8_t> drawing(bool composite) {
    return *MediaPixels::paintedPixels(
        width, height, [composite](DrawingContext& context, double w, double h) {
            if (composite) {
                for (int band = 0; band < 16; ++band) {
                    context.setFillColour({0.9 - band * 0.03, 0.85, 0.7 + band * 0.01, 1});
                    context.fillRect({0, h * band / 16, w, h / 16 + 1});
                }
            }
            for (int stroke = 0; stroke < 40; ++stroke) {
                context.setStrokeColour(
                    {std::fmod(stroke * 0.37, 1.0), std::fmod(stroke * 0.61, 1.0), 0.4, 0.9});
                context.moveTo(w * 0.5, h * 0.5);
                for (int i = 1; i < 60; ++i) {
                    const double t = i * 0.1 + stroke;
                    context.lineTo(w * (0.5 + 0.4 * std::sin(t * 1.3)), h * (0.5 + 0.4 * std::cos(t * 0.7)));
                }
                context.strokePath(6 + stroke % 5, LineCap::round, LineJoin::round);
            }
        });
}

void ours(benchmark::State& state, bool composite) {
    const std::vector<uint8_t> rgba = drawing(composite);
    for (auto _ : state) {
        const auto webp = WebPEncoder::encode(rgba, width, height, quality);
        if (!webp) {
            state.SkipWithError("no WebP");
            return;
        }
        benchmark::DoNotOptimize(webp->data());
    }
}

void libwebpAlone(benchmark::State& state, bool composite) {
    const std::vector<uint8_t> rgba = drawing(composite);
    for (auto _ : state) {
        uint8_t* out = nullptr;
        const size_t size = WebPEncodeRGBA(rgba.data(), width, height, width * 4, quality, &out);
        benchmark::DoNotOptimize(size);
        WebPFree(out);
    }
}

} // namespace

BENCHMARK_CAPTURE(ours, overlay, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(libwebpAlone, overlay, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, composite, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(libwebpAlone, composite, true)->Unit(benchmark::kMillisecond);
