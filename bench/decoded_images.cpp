// A cache hit of the decoded drawing pictures, with the caller's version and with the file's own
// size and time standing for one, beside a locked hash-map lookup of the same key: a hit costs a
// lookup and no thread round trip.
#include "Orvi/Media/DecodedDrawingImages.h"
#include "OrviCore/Codecs/PNGEncoder.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <fstream>
#include <mutex>
#include <unordered_map>

#include "bench/RatioReport.h"

namespace {

using orvi::DecodedDrawingImages;

struct Fixture {
    int argc = 1;
    char name[6] = "bench";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
    QTemporaryDir folder;
    std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "composite.png";
    DecodedDrawingImages images;

    Fixture() {
        std::vector<uint8_t> rgba(64 * 64 * 4, 0xFF);
        const auto png = orvi::PNGEncoder::encode(rgba, 64, 64);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        for (const auto& version : {std::optional<std::string>("v1"), std::optional<std::string>()}) {
            auto each = version;
            QCoro::waitFor(images.image(file, std::move(each), 900, 1200, orvi::CancellationToken()));
        }
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void hit(benchmark::State& state, std::optional<std::string> version) {
    auto& images = fixture().images;
    const auto& file = fixture().file;
    for (auto _ : state) {
        auto image = images.cached(DecodedDrawingImages::cacheKey(file, version, 900, 1200));
        benchmark::DoNotOptimize(image);
    }
}

void BM_HitWithVersion(benchmark::State& state) {
    hit(state, "v1");
}
BENCHMARK(BM_HitWithVersion);

void BM_HitWithoutVersion(benchmark::State& state) {
    hit(state, std::nullopt);
}
BENCHMARK(BM_HitWithoutVersion);

void BM_LockedMapLookup(benchmark::State& state) {
    const auto key = DecodedDrawingImages::cacheKey(fixture().file, "v1", 900, 1200);
    std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<const int>> map{{key, std::make_shared<const int>(1)}};
    for (auto _ : state) {
        const std::lock_guard guard(lock);
        auto found = map.find(key);
        benchmark::DoNotOptimize(found->second);
    }
}
BENCHMARK(BM_LockedMapLookup);

} // namespace

ORVI_RATIOS_MAIN({"BM_HitWithVersion", "BM_LockedMapLookup"}, {"BM_HitWithoutVersion", "BM_LockedMapLookup"})
