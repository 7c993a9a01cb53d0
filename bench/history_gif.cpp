#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/History/HistoryReads.h"
#include "OrviCore/Media/NoteGif.h"
#include "OrviCore/Media/RevisionImages.h"
#include "bench/DevServerStore.h"
#include "bench/Iterations.h"
#include "bench/RenderScenes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "bench/RatioReport.h"

// The history's GIF exports: the replay GIF of the 200-stroke note (72 frames) through the history
// reads, from a real store, beside the core's writer alone on the same marks and wordmark; both
// exports on one worker beside every core the process may use (a 72-revision flip-book of composite
// pictures); and the flip-book's peak memory growth for 200 pictures beside 20, each made in a child
// process.

namespace {

using namespace orvi;
namespace fs = std::filesystem;

std::vector<Mark> noteMarks() {
    std::vector<Mark> marks;
    for (Stroke& stroke : bench::note()) {
        marks.push_back(Mark::ink(std::move(stroke)));
    }
    return marks;
}

// The composite pictures of the note growing by `count` steps, written once.
std::vector<fs::path> composites(const fs::path& folder, int count) {
    const std::vector<Mark> marks = noteMarks();
    std::vector<fs::path> files;
    for (int i = 1; i <= count; ++i) {
        const fs::path file =
            folder / ("composite-" + std::to_string(count) + "-" + std::to_string(i) + ".webp");
        const size_t shown = marks.size() * static_cast<size_t>(i) / static_cast<size_t>(count);
        const auto webp =
            RevisionImages::composite({3, 4}, nullptr, 0xFFFFFFFF, std::span(marks).first(shown), {});
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(webp->data()), static_cast<std::streamsize>(webp->size()));
        files.push_back(file);
    }
    return files;
}

// The 200-stroke note published from Alice's device, and the history reads over her store.
struct Fixture : bench::DevServerStore {
    StoredCanvasPictures pictures{files};
    HistoryReads reads{*notes, std::nullopt, &pictures};
    EntityID<NoteKind> noteId = EntityID<NoteKind>(newNote());
    std::vector<Mark> marks;
    std::vector<fs::path> book;

    Fixture() {
        if (!QCoro::waitFor(publisher->publishRevision({noteId, 0, noteMarks(), {}, {}, {}}))) {
            std::fprintf(stderr, "the note could not be published\n");
        }
        marks = QCoro::waitFor(notes->localContent(noteId, std::nullopt))->drawing.marks;
        book = composites(root, 72);
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void BM_HistoryReplayGif(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        if (!QCoro::waitFor(f.reads.makeGif(f.noteId, GifKind::replay, {}))) {
            state.SkipWithError("the export failed");
        }
    }
}
BENCHMARK(BM_HistoryReplayGif)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(orvi::bench::iterations(5))
    ->UseRealTime();

// The same call as the reads make, with the same wordmark, rendered once.
void BM_CoreReplayGif(benchmark::State& state) {
    auto& f = fixture();
    const fs::path file = f.root / "core-replay.gif";
    const std::optional<PixelSurface> logo = HistoryReads::wordmark();
    for (auto _ : state) {
        if (!NoteGif::replay({3, 4}, nullptr, 0xFFFFFFFF, f.marks, {}, logo ? &*logo : nullptr, file, {})) {
            state.SkipWithError("the export failed");
        }
    }
}
BENCHMARK(BM_CoreReplayGif)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(orvi::bench::iterations(5))
    ->UseRealTime();

// Argument: the workers; 0 stands for every core the process may use.
int workers(const benchmark::State& state) {
    return state.range(0) == 0 ? GifWriter::defaultWorkers() : static_cast<int>(state.range(0));
}

void BM_ReplayGifWorkers(benchmark::State& state) {
    auto& f = fixture();
    const fs::path file = f.root / "workers-replay.gif";
    for (auto _ : state) {
        NoteGif::replay({3, 4}, nullptr, 0xFFFFFFFF, f.marks, {}, nullptr, file, {}, workers(state));
    }
    state.counters["cores"] = GifWriter::defaultWorkers();
}
BENCHMARK(BM_ReplayGifWorkers)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(orvi::bench::iterations(3))
    ->UseRealTime();

void BM_FlipBookWorkers(benchmark::State& state) {
    auto& f = fixture();
    const fs::path file = f.root / "workers-book.gif";
    for (auto _ : state) {
        NoteGif::flipBook(f.book, nullptr, file, {}, workers(state));
    }
    state.counters["cores"] = GifWriter::defaultWorkers();
}
BENCHMARK(BM_FlipBookWorkers)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(orvi::bench::iterations(3))
    ->UseRealTime();

// A line of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
long statusKilobytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(key.size()));
        }
    }
    return 0;
}

// How far the peak resident size rose above where it began while a child process made the book.
long flipBookGrowth(const std::vector<fs::path>& pages, const fs::path& file) {
    int answer[2];
    if (pipe(answer) != 0) {
        return 0;
    }
    const pid_t child = fork();
    if (child == 0) {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
        const long before = statusKilobytes("VmRSS:");
        NoteGif::flipBook(pages, nullptr, file, {});
        const long growth = statusKilobytes("VmHWM:") - before;
        [[maybe_unused]] const auto written = write(answer[1], &growth, sizeof(growth));
        _exit(0);
    }
    long growth = 0;
    [[maybe_unused]] const auto read = ::read(answer[0], &growth, sizeof(growth));
    int status = 0;
    waitpid(child, &status, 0);
    close(answer[0]);
    close(answer[1]);
    return growth;
}

void BM_FlipBookMemory(benchmark::State& state) {
    const fs::path folder = fixture().root;
    const auto few = composites(folder, 20);
    const auto many = composites(folder, 200);
    long small = 0;
    long large = 0;
    for (auto _ : state) {
        small = flipBookGrowth(few, folder / "few.gif");
        large = flipBookGrowth(many, folder / "many.gif");
    }
    state.counters["growth20KiB"] = static_cast<double>(small);
    state.counters["growth200KiB"] = static_cast<double>(large);
    state.counters["growthRatio"] = small > 0 ? static_cast<double>(large) / static_cast<double>(small) : 0;
}
BENCHMARK(BM_FlipBookMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

ORVI_RATIOS_MAIN({"BM_HistoryReplayGif/iterations:5/real_time", "BM_CoreReplayGif/iterations:5/real_time"},
                 {"BM_ReplayGifWorkers/0/iterations:3/real_time",
                  "BM_ReplayGifWorkers/1/iterations:3/real_time"},
                 {"BM_FlipBookWorkers/0/iterations:3/real_time",
                  "BM_FlipBookWorkers/1/iterations:3/real_time"})
