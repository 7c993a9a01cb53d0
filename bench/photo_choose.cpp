// Choosing a large photo for a new note, from the chosen file to the crop screen's picture: the file
// read, kept as the note's background (decoded, turned upright, made smaller and written as a JPEG),
// and the kept file read and decoded whole for the crop screen. The file dialog itself is not timed.
#include "Orvi/Media/FileBytes.h"
#include "Orvi/Media/PhotoStore.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Media/MediaNormalizer.h"
#include "bench/CameraPhoto.h"
#include "bench/RatioReport.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace {

using namespace orvi;

// A 5000 × 4000 JPEG of about 18 MB, as a good camera writes one.
std::vector<uint8_t> largePhoto() {
    return bench::shadedPhoto(5000, 4000, 100);
}

struct Store {
    QTemporaryDir folder;
    FileStore files{std::filesystem::path(folder.path().toStdString()) / "data",
                    std::filesystem::path(folder.path().toStdString()) / "cache"};
    PhotoStore photos{files, MediaCache(files)};
};

void choosePhoto(benchmark::State& state) {
    Store store;
    const std::filesystem::path chosen =
        std::filesystem::path(store.folder.path().toStdString()) / "chosen.jpg";
    const std::vector<uint8_t> photo = largePhoto();
    std::ofstream(chosen, std::ios::binary)
        .write(reinterpret_cast<const char*>(photo.data()), std::ssize(photo));
    for (auto _ : state) {
        const std::optional<std::string> bytes = readFileBytes(chosen);
        const auto kept =
            store.photos.store(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
        if (!kept) {
            state.SkipWithError("the photo was not kept");
            return;
        }
        // What the crop screen decodes.
        const std::optional<std::string> keptBytes = readFileBytes(*store.photos.fileURL(kept->photoID));
        const std::span data(reinterpret_cast<const uint8_t*>(keptBytes->data()), keptBytes->size());
        const auto header = ImageDecoder::header(data);
        const auto image = header ? ImageDecoder::decode(data, header->width, header->height) : std::nullopt;
        if (!image) {
            state.SkipWithError("the kept photo did not decode");
            return;
        }
        benchmark::DoNotOptimize(MediaNormalizer::rotated(*image, 0));
        (void)store.photos.remove(kept->photoID);
    }
    state.counters["MB"] = static_cast<double>(photo.size()) / 1e6;
}

// PhotoStore::store alone on the same bytes, already read.
void storeAlone(benchmark::State& state) {
    Store store;
    const std::vector<uint8_t> photo = largePhoto();
    for (auto _ : state) {
        const auto kept = store.photos.store(photo);
        if (!kept) {
            state.SkipWithError("the photo was not kept");
            return;
        }
        (void)store.photos.remove(kept->photoID);
    }
}

} // namespace

BENCHMARK(choosePhoto)
    ->Name("Choosing a 5000x4000 photo, file to crop screen")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(storeAlone)->Name("PhotoStore::store of the 5000x4000 photo")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return orvi::bench::ratiosMain(
        argc, argv, {},
        {{"Choosing a 5000x4000 photo, file to crop screen",
          "choosing a large photo, from the file to the crop screen", "under 1000 ms"}});
}
