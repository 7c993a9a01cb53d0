#include "OrviCore/Codecs/GifQuantiser.h"
#include "OrviCore/Codecs/GifWriter.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Media/NoteGif.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/StrokeRenderer.h"
#include "bench/Iterations.h"
#include "bench/RenderScenes.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <unistd.h>
#include <vector>

// A 72-frame GIF at 1080 (810 × 1080, a 3:4 note) through our writer, beside giflib alone on the
// same frames. Both sides do their own palette work: ours quantises with GifQuantiser, giflib with
// its GifQuantizeBuffer (which needs the frame split into colour planes first). Our side also flushes
// the file to disk and renames it into place.

namespace {

using namespace orvi;
using namespace orvi::bench;

constexpr int frameCount = 72;
constexpr int width = 810;
constexpr int height = 1080;
constexpr int distinctFrames = 24; // each shown three times, to keep memory modest

// The note's 200 strokes drawn in, a few more on every frame.
const std::vector<PixelSurface>& frames() {
    static const std::vector<PixelSurface> made = [] {
        const std::vector<Stroke> strokes = note();
        PixelSurface page = *PixelSurface::make(width, height);
        DrawingContext context(page);
        context.setFillColour({1, 1, 1, 1});
        context.fillRect({0, 0, width, height});
        std::vector<PixelSurface> result;
        size_t drawn = 0;
        for (int f = 1; f <= distinctFrames; ++f) {
            for (; drawn < strokes.size() * static_cast<size_t>(f) / distinctFrames; ++drawn) {
                StrokeRenderer::paint(context, strokes[drawn], width, height);
            }
            PixelSurface frame = *PixelSurface::make(width, height);
            std::memcpy(frame.bytes().data(), page.bytes().data(), page.bytes().size());
            frame.markDirty();
            result.push_back(std::move(frame));
        }
        return result;
    }();
    return made;
}

// Call before timing: the frames are drawn on first use.
const PixelSurface& frame(int index) {
    return frames()[static_cast<size_t>(index * distinctFrames / frameCount)];
}

PixelSurface copied(const PixelSurface& from) {
    PixelSurface copy = *PixelSurface::make(from.width(), from.height());
    std::memcpy(copy.bytes().data(), from.bytes().data(), from.bytes().size());
    copy.markDirty();
    return copy;
}

std::filesystem::path target(std::string_view name) {
    return std::filesystem::temp_directory_path() /
           (std::string(name) + "-" + std::to_string(::getpid()) + ".gif");
}

// On one worker, as giflib alone works; the frames are copied in, as an export hands over new ones.
void ourWriter(benchmark::State& state) {
    frame(0);
    const auto path = target("orvi-bench-ours");
    for (auto _ : state) {
        auto writer = GifWriter::open(path, width, height, frameCount, 1);
        for (int f = 0; f < frameCount; ++f) {
            writer->add(copied(frame(f)), 6);
        }
        benchmark::DoNotOptimize(writer->finish());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

// giflib's quantiser wants the frame as three colour planes.
struct GiflibPalette {
    static constexpr size_t pixels = static_cast<size_t>(width) * height;
    std::vector<GifByteType> red = std::vector<GifByteType>(pixels);
    std::vector<GifByteType> green = std::vector<GifByteType>(pixels);
    std::vector<GifByteType> blue = std::vector<GifByteType>(pixels);
    std::vector<GifByteType> indices = std::vector<GifByteType>(pixels);
    std::array<GifColorType, 256> palette{};

    void quantise(const PixelSurface& surface) {
        const std::span<const uint8_t> bytes = surface.bytes();
        for (size_t i = 0; i < pixels; ++i) {
            uint32_t word;
            std::memcpy(&word, bytes.data() + i * 4, 4); // rows are 4 × width bytes here
            red[i] = static_cast<GifByteType>(word >> 16);
            green[i] = static_cast<GifByteType>(word >> 8);
            blue[i] = static_cast<GifByteType>(word);
        }
        int colours = 256;
        GifQuantizeBuffer(width, height, &colours, red.data(), green.data(), blue.data(), indices.data(),
                          palette.data());
    }
};

// The plain giflib way: GifQuantizeBuffer, the loop and delay extensions, one line at a time.
bool giflibFile(const std::filesystem::path& path) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 8, 0, nullptr);
    const std::array<GifByteType, 3> loop{1, 0, 0};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, loop.data());
    EGifPutExtensionTrailer(gif);
    GiflibPalette work;
    for (int f = 0; f < frameCount; ++f) {
        work.quantise(frame(f));
        GraphicsControlBlock control{DISPOSE_DO_NOT, false, 6, NO_TRANSPARENT_COLOR};
        std::array<GifByteType, 4> extension{};
        EGifGCBToExtension(&control, extension.data());
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension.data());
        ColorMapObject* map = GifMakeMapObject(256, work.palette.data());
        EGifPutImageDesc(gif, 0, 0, width, height, false, map);
        GifFreeMapObject(map);
        for (int y = 0; y < height; ++y) {
            EGifPutLine(gif, work.indices.data() + static_cast<size_t>(y) * width, width);
        }
    }
    return EGifCloseFile(gif, &error) == GIF_OK;
}

void giflibAlone(benchmark::State& state) {
    frame(0);
    const auto path = target("orvi-bench-giflib");
    for (auto _ : state) {
        benchmark::DoNotOptimize(giflibFile(path));
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

// The palette work alone, per frame.
void ourQuantiser(benchmark::State& state) {
    frame(0);
    int f = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GifQuantiser::quantise(frame(f++ % frameCount)).indices.data());
    }
}

void giflibQuantizer(benchmark::State& state) {
    frame(0);
    GiflibPalette work;
    int f = 0;
    for (auto _ : state) {
        work.quantise(frame(f++ % frameCount));
        benchmark::DoNotOptimize(work.indices.data());
    }
}

// A whole replay export of the note's 200 strokes: painting, badge and writing.
void noteReplay(benchmark::State& state) {
    std::vector<Mark> marks;
    for (Stroke& stroke : note()) {
        marks.push_back(Mark::ink(std::move(stroke)));
    }
    const auto path = target("orvi-bench-replay");
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            NoteGif::replay({3, 4}, nullptr, std::nullopt, marks, {}, nullptr, path, {}));
    }
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(ourWriter)->Unit(benchmark::kMillisecond)->MinTime(orvi::bench::minTime(2));
BENCHMARK(giflibAlone)->Unit(benchmark::kMillisecond)->MinTime(orvi::bench::minTime(2));
BENCHMARK(ourQuantiser)->Unit(benchmark::kMillisecond);
BENCHMARK(giflibQuantizer)->Unit(benchmark::kMillisecond);
BENCHMARK(noteReplay)->Unit(benchmark::kMillisecond)->Iterations(orvi::bench::iterations(2));
