// Changing the session, beside writing the same bytes in one step alone: what the store's lock,
// copy, comparison, encoding and state derivation add to each write of "session.json".
#include "Orvi/Accounts/SessionStore.h"
#include "OrviCore/Support/AtomicFile.h"

#include <QTemporaryDir>

#include "bench/RatioReport.h"

namespace {

const orvi::Enrollment enrollment{"provider-uid", "0c4a9f5e-8f1b-4c2e-9d3a-5b6c7d8e9f10", "device-1"};

// Each change stores another installation identifier, so every one is written.
void mutate(benchmark::State& state) {
    QTemporaryDir folder;
    const std::filesystem::path base = folder.path().toStdString();
    orvi::FileStore files(base / "data", base / "cache");
    orvi::SessionStore store(files);
    (void)store.mutate([](orvi::SessionStore::Change& change) { change.enroll(enrollment); });
    uint64_t round = 0;
    for (auto _ : state) {
        const std::string id = round++ % 2 ? "device-1" : "device-2";
        auto written =
            store.mutate([&](orvi::SessionStore::Change& change) { change.setInstallationID(id); });
        benchmark::DoNotOptimize(written);
    }
}

void atomicWrite(benchmark::State& state) {
    QTemporaryDir folder;
    const std::filesystem::path base = folder.path().toStdString();
    orvi::FileStore files(base / "data", base / "cache");
    (void)files.ensureDirectory(orvi::FileStore::Area::account);
    const std::filesystem::path target = files.directory(orvi::FileStore::Area::account) / "session.json";
    const std::filesystem::path staged = files.directory(orvi::FileStore::Area::account) / ".staging";
    std::filesystem::create_directories(staged);
    orvi::SessionStore::Snapshot snapshot{"device-2", enrollment, false};
    const std::string bytes = orvi::SessionStore::encode(snapshot);
    for (auto _ : state) {
        auto written = orvi::AtomicFile::write(target, bytes, {staged / "session.json"});
        benchmark::DoNotOptimize(written);
    }
}

} // namespace

// Both wait on the disk's flush, so they are compared by elapsed time.
BENCHMARK(mutate)->Name("SessionStore.mutate")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(atomicWrite)->Name("AtomicFile::write")->UseRealTime()->Unit(benchmark::kMicrosecond);
ORVI_RATIO_MAIN("SessionStore.mutate/real_time", "AtomicFile::write/real_time")
