// A cache hit of the decoded drawing pictures, with the caller's version and with the file's own
// size and time standing for one, beside a locked hash-map lookup of the same key: a hit costs a
// lookup and no thread round trip. Without a version the file's size and time must be read, so that
// hit is also set beside one stat of the file and the same lookup.
#include "Orvi/Media/DecodedDrawingImages.h"
#include "OrviCore/Codecs/PNGEncoder.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <sys/stat.h>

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
        auto image = images.cached(file, version, 900, 1200);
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

// The key as one text, as a plain cache would hold it.
void lookup(benchmark::State& state, bool statFirst) {
    const auto& file = fixture().file;
    const auto key = file.string() + "|v1|900x1200";
    std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<const int>> map{{key, std::make_shared<const int>(1)}};
    for (auto _ : state) {
        if (statFirst) {
            struct stat status {};
            benchmark::DoNotOptimize(::stat(file.c_str(), &status));
        }
        // The value is taken out under the lock, as a cache hands out what it holds.
        std::shared_ptr<const int> value;
        {
            const std::lock_guard guard(lock);
            value = map.find(key)->second;
        }
        benchmark::DoNotOptimize(value);
    }
}

void BM_LockedMapLookup(benchmark::State& state) {
    lookup(state, false);
}
BENCHMARK(BM_LockedMapLookup);

void BM_StatThenLockedMapLookup(benchmark::State& state) {
    lookup(state, true);
}
BENCHMARK(BM_StatThenLockedMapLookup);

} // namespace

ORVI_RATIOS_MAIN({"BM_HitWithVersion", "BM_LockedMapLookup"}, {"BM_HitWithoutVersion", "BM_LockedMapLookup"},
                 {"BM_HitWithoutVersion", "BM_StatThenLockedMapLookup"})
