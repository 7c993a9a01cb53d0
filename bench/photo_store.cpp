// A camera photo kept as a note background and then re-framed with a polaroid border, beside
// libjpeg and libwebp doing the least the same two steps need: a scaled decode and a JPEG encode of
// the kept size, then a decode of that JPEG and a WebP encode at 90 of the framed size.
#include "Orvi/Media/PhotoStore.h"
#include "bench/CameraPhoto.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <webp/encode.h>

#include "bench/RatioReport.h"

namespace {

using namespace orvi;

// The whole photo on portrait paper, in a white polaroid border.
PhotoCrop polaroidCrop(const CanvasPhoto& photo) {
    return *PhotoCrop::framing(photo.widthPx, photo.heightPx, 1, 0.5f, 0.5f, {3, 4}, 0,
                               ImageFrame(0xFFFFFFFFu, 0.06f, 0, RevisionWire::FrameStyle::polaroid));
}

struct Store {
    QTemporaryDir folder;
    FileStore files{std::filesystem::path(folder.path().toStdString()) / "data",
                    std::filesystem::path(folder.path().toStdString()) / "cache"};
    PhotoStore photos{files, MediaCache(files)};
};

// The sizes our two steps give, for the libraries to make the same.
struct Sizes {
    CanvasPhoto kept;
    CanvasPhoto framed;
};

const Sizes& sizes() {
    static const Sizes measured = [] {
        Store store;
        const auto kept = store.photos.store(bench::cameraPhoto());
        const auto framed = store.photos.reframe(*kept, polaroidCrop(*kept));
        return Sizes{*kept, *framed};
    }();
    return measured;
}

void storedAndFramed(benchmark::State& state) {
    Store store;
    // The photo is made once, outside the timing: it runs first, and its one iteration would
    // otherwise draw and encode the whole fixture.
    const std::vector<uint8_t>& photo = bench::cameraPhoto();
    for (auto _ : state) {
        const auto kept = store.photos.store(photo);
        if (!kept) {
            state.SkipWithError("the photo was not kept");
            return;
        }
        const auto framed = store.photos.reframe(*kept, polaroidCrop(*kept));
        if (!framed) {
            state.SkipWithError("the photo was not framed");
            return;
        }
        (void)store.photos.remove(framed->photoID);
    }
}

// libjpeg and libwebp alone: the scaled decode (5/8) and the kept size's top-left encoded at 90;
// that JPEG decoded and the framed size's top-left encoded as WebP at 90. No resampling, no
// orientation, no border, no files.
void librariesAlone(benchmark::State& state) {
    const Sizes& want = sizes();
    const std::vector<uint8_t>& photo = bench::cameraPhoto();
    for (auto _ : state) {
        const auto scaled = bench::decodeJPEG(photo, 5);
        const auto kept = bench::encodeJPEG(scaled, int(want.kept.widthPx), int(want.kept.heightPx));
        const auto decoded = bench::decodeJPEG(kept, 8);
        uint8_t* webp = nullptr;
        const int width = std::min(int(want.framed.widthPx), decoded.width);
        const int height = std::min(int(want.framed.heightPx), decoded.height);
        const size_t size =
            WebPEncodeBGRA(decoded.pixels.data(), width, height, int(decoded.stride), 90, &webp);
        benchmark::DoNotOptimize(size);
        WebPFree(webp);
    }
}

} // namespace

BENCHMARK(storedAndFramed)->Unit(benchmark::kMillisecond);
BENCHMARK(librariesAlone)->Unit(benchmark::kMillisecond);

ORVI_RATIO_MAIN("storedAndFramed", "librariesAlone");
