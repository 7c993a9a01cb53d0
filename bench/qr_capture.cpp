#include "bench/RatioReport.h"

#include "OrviPlatform/Barcode/QRCapture.h"
#include "tests/OrviPlatform/Barcode/QRFrames.h"

#include <ZXing/ReadBarcode.h>

#include <benchmark/benchmark.h>

// A 1280 × 720 camera frame with two QR codes read by the QR reader, beside ZXing-cpp alone on the
// frame's luminance plane with the same hints.
namespace {

const QVideoFrame& frame() {
    static const QVideoFrame made = orvi::testing::frameOf(
        orvi::testing::qrScene({1280, 720}, {orvi::testing::qrPicture("https://orvi.app/i/4f1c9e2a", 6),
                                             orvi::testing::qrPicture("https://orvi.app/i/77aa01bc", 6)}),
        QVideoFrameFormat::Format_NV12);
    return made;
}

void qrCapture(benchmark::State& state) {
    // Drawn before the timing: this runs first.
    const QVideoFrame& scene = frame();
    for (auto _ : state) {
        auto codes = orvi::QRCapture::codes(scene);
        if (codes.size() != 2) {
            state.SkipWithError("the two codes were not read");
        }
        benchmark::DoNotOptimize(codes.data());
    }
}

void zxingAlone(benchmark::State& state) {
    QVideoFrame mapped = frame();
    mapped.map(QVideoFrame::ReadOnly);
    const ZXing::ImageView luminance(mapped.bits(0), mapped.width(), mapped.height(), ZXing::ImageFormat::Lum,
                                     mapped.bytesPerLine(0));
    const auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode);
    for (auto _ : state) {
        auto results = ZXing::ReadBarcodes(luminance, hints);
        benchmark::DoNotOptimize(results.data());
    }
    mapped.unmap();
}

} // namespace

BENCHMARK(qrCapture)->Unit(benchmark::kMillisecond);
BENCHMARK(zxingAlone)->Unit(benchmark::kMillisecond);

ORVI_RATIO_MAIN("qrCapture", "zxingAlone");
