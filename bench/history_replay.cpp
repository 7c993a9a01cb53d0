#include "Orvi/Canvas/Model/PaintMarks.h"
#include "Orvi/History/HistoryReplayCard.h"
#include "OrviCore/Drawing/DrawingReplay.h"
#include "OrviCore/Render/StrokeRenderer.h"
#include "bench/RenderScenes.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "bench/RatioReport.h"

// The replay card playing the 200-stroke note for 4.5 s at 30 frames a second on a 390 × 520 point
// card at pixel ratio 2, on colour paper and on a photo, beside the same frames drawn by the core
// alone into a Cairo surface of that size (paper, completed marks kept in a layer, growing stroke),
// and beside repainting every completed mark on every frame. Each reports its total and its
// slowest frame, with the renderers' shared tips made beforehand. A frame is timed in the CPU time
// of the thread that draws it, at its fastest over the runs, so that other work on a shared
// machine neither lengthens nor picks the slowest frame.

namespace {

using namespace orvi;

constexpr int pixelWidth = 780;
constexpr int pixelHeight = 1040;
constexpr int frames = 136; // 4.5 s at 30 a second, and the first

std::vector<Mark> noteMarks() {
    std::vector<Mark> marks;
    for (Stroke& stroke : bench::note()) {
        marks.push_back(Mark::ink(std::move(stroke)));
    }
    return marks;
}

std::shared_ptr<const PixelSurface> photo() {
    static const auto made = [] {
        PixelSurface surface = *PixelSurface::make(1536, 2048);
        DrawingContext context(surface);
        for (int band = 0; band < 16; ++band) {
            context.setFillColour({band / 16.0, 0.5, 1 - band / 16.0, 1});
            context.fillRect({0, band * 128.0, 1536, 128});
        }
        return std::make_shared<const PixelSurface>(std::move(surface));
    }();
    return made;
}

HistoryReplay payload(bool onPhoto) {
    const CanvasBackground background =
        onPhoto ? CanvasBackground::photo(*CanvasPhoto::make("p", 1536, 2048, false))
                : CanvasBackground::colour(0xFFFFF4D6);
    return HistoryReplay{"bench", Drawing{background, noteMarks()}, {}, onPhoto ? photo() : nullptr};
}

double threadMillis() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Each frame's fastest time so far, by bench.
std::map<std::string, std::vector<double>> frameMillis;

double slowestFrame(const std::string& name) {
    const auto& times = frameMillis[name];
    return times.empty() ? 0 : *std::ranges::max_element(times);
}

// Runs `frame(f)` for every frame, keeping each frame's fastest time.
template <class Frame> void timeFrames(benchmark::State& state, const std::string& name, Frame&& frame) {
    auto& times = frameMillis[name];
    times.resize(frames, std::numeric_limits<double>::max());
    for (int f = 0; f < frames; ++f) {
        const double start = threadMillis();
        frame(f);
        times[static_cast<size_t>(f)] = std::min(times[static_cast<size_t>(f)], threadMillis() - start);
    }
    state.counters["slowestFrameMs"] = slowestFrame(name);
}

// The renderers keep what every brush needs once made (soft tips and their smaller levels) for the
// whole process; they are made before any bench, so that the first to run does not pay for all.
void warmRenderers() {
    std::optional<PixelSurface> surface = PixelSurface::make(pixelWidth, pixelHeight);
    DrawingContext context(*surface);
    for (const Mark& mark : noteMarks()) {
        StrokeRenderer::paint(context, *mark.ink(), pixelWidth, pixelHeight);
    }
}

void BM_ReplayCard(benchmark::State& state) {
    const bool onPhoto = state.range(0) != 0;
    for (auto _ : state) {
        ManualFrameClock clock;
        HistoryReplayCard card(payload(onPhoto), {}, clock);
        timeFrames(state, "card" + std::to_string(onPhoto), [&](int) {
            clock.advance(1.0 / 30);
            benchmark::DoNotOptimize(card.render({pixelWidth, pixelHeight}));
        });
    }
}
BENCHMARK(BM_ReplayCard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The core alone: a paper surface made once, a layer of the completed marks, the growing stroke.
void coreFrames(benchmark::State& state, bool onPhoto, bool repaintAll) {
    const HistoryReplay replay = payload(onPhoto);
    const DrawingReplay schedule(replay.drawing.marks);
    const auto paper = CanvasGeometry::box(pixelWidth, pixelHeight, replay.drawing.aspectRatio());
    const Rect whole{0, 0, pixelWidth, pixelHeight};
    for (auto _ : state) {
        // Made on the first frame, as the card makes its own.
        std::optional<PixelSurface> base;
        std::optional<PixelSurface> layer;
        std::optional<PixelSurface> frame;
        size_t painted = 0;
        const std::string name = std::string(repaintAll ? "all" : "core") + std::to_string(onPhoto);
        timeFrames(state, name, [&](int f) {
            if (!base) {
                base = PixelSurface::make(pixelWidth, pixelHeight);
                layer = PixelSurface::make(pixelWidth, pixelHeight);
                frame = PixelSurface::make(pixelWidth, pixelHeight);
                DrawingContext context(*base);
                context.setFillColour(onPhoto ? RGBA{1, 1, 1, 1} : RGBA::fromARGB(0xFFFFF4D6));
                context.fillRect(whole);
                if (onPhoto) {
                    context.setInterpolation(Interpolation::high);
                    context.drawImage(*replay.photo, {paper.left, paper.top, paper.width, paper.height});
                }
            }
            const auto drawn = schedule.frame(static_cast<float>(f) / (frames - 1));
            if (repaintAll) {
                std::memset(layer->bytes().data(), 0, layer->bytes().size());
                layer->markDirty();
                painted = 0;
            }
            DrawingContext into(*layer);
            for (; painted < drawn.completed.size(); ++painted) {
                into.save();
                into.translate(paper.left, paper.top);
                StrokeRenderer::paint(into, *drawn.completed[painted].ink(), paper.width, paper.height);
                into.restore();
            }
            std::memcpy(frame->bytes().data(), base->bytes().data(), base->bytes().size());
            frame->markDirty();
            DrawingContext context(*frame);
            context.drawImage(*layer, whole);
            if (drawn.growing) {
                context.translate(paper.left, paper.top);
                StrokeRenderer::paint(context, *drawn.growing, paper.width, paper.height);
            }
        });
    }
}

void BM_CoreFrames(benchmark::State& state) {
    coreFrames(state, state.range(0) != 0, false);
}
BENCHMARK(BM_CoreFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RepaintAllFrames(benchmark::State& state) {
    coreFrames(state, state.range(0) != 0, true);
}
BENCHMARK(BM_RepaintAllFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The card draws offscreen, as every bench does, so that it needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    warmRenderers();
    benchmark::Initialize(&argc, argv);
    orvi::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* paper : {"0", "1"}) {
        const std::string card = std::string("BM_ReplayCard/") + paper;
        reporter.printRatio(card, std::string("BM_CoreFrames/") + paper);
        reporter.printRatio(card, std::string("BM_RepaintAllFrames/") + paper);
        const double core = slowestFrame("core" + std::string(paper));
        if (core > 0) {
            std::printf("ratio slowest frame %s / core on %s: %.3f\n", card.c_str(),
                        paper[0] == '1' ? "a photo" : "colour paper",
                        slowestFrame("card" + std::string(paper)) / core);
        }
    }
    benchmark::Shutdown();
    return 0;
}
