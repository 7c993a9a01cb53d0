// The drawing surface, the real widget offscreen: a pen sample to the composed pixels of its dirty
// rectangle beside plain Cairo stroking the same path into that rectangle, and a full repaint of a
// 200-stroke note in bands on all cores beside one pass on one thread and plain Cairo polylines, in
// one pass and in bands on the same cores.
#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Ports/NoteContributing.h"
#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"
#include "Orvi/Canvas/Surface/PaintPool.h"
#include "Orvi/Canvas/Surface/PaperPainting.h"
#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Render/StrokeRenderer.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "bench/Iterations.h"
#include "bench/RatioReport.h"
#include "bench/RenderScenes.h"
#include "bench/WidgetProcess.h"

#include <QApplication>
#include <QCoroTask>
#include <QPainter>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orvi::bench {
namespace {

QPointingDevice* stylus() {
    static auto* device = new QPointingDevice(
        "bench stylus", 1, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 0);
    return device;
}

// One opened scratch canvas on a shown surface of 1536 × 1536 pixels.
struct Surface {
    CanvasModel model{CanvasAuthor{"bench", "device"}, CanvasTarget::scratch(), std::nullopt,
                      CanvasModel::Services{}};
    DrawingCanvasUIView view;
    ulong time = 1000;

    Surface() {
        QCoro::waitFor(model.opening().open());
        model.starts().startOnPlainPaper(0xFFFFF8E8);
        model.tools().selectTool(DrawingTool::pen);
        view.setModel(&model);
        // The paper is square: a 3:4 note on a 1536-wide surface 2048 high would do as well.
        view.resize(static_cast<int>(side / view.devicePixelRatioF()),
                    static_cast<int>(side / view.devicePixelRatioF()));
        view.show();
        // Drawn only once the window is exposed.
        while (!view.windowHandle() || !view.windowHandle()->isExposed()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        view.repaint();
    }
    void tablet(QEvent::Type type, QPointF at) {
        QTabletEvent event(type, stylus(), at, at, 0.6, 0, 0, 0, 0, 0, Qt::NoModifier,
                           type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        event.setTimestamp(time += 4);
        QApplication::sendEvent(&view, &event);
    }
    // The pen's path: a wide slow spiral, so that no sample's rectangle covers much of the stroke.
    QPointF sample(int index) const {
        const double t = index * 0.02;
        const double r = 150 + index * 0.9;
        return {side / 2.0 + r * std::cos(t), side / 2.0 + r * std::sin(t)};
    }
};

// Made on first use and gone before the application.
std::unique_ptr<Surface>& sharedSurface() {
    static std::unique_ptr<Surface> shared;
    return shared;
}

Surface& surface() {
    if (!sharedSurface()) {
        sharedSurface() = std::make_unique<Surface>();
    }
    return *sharedSurface();
}

void strokeSegment(benchmark::State& state) {
    // The last samples before the timed one each repaint their own rectangle, as drawing does: after
    // the whole view's repaint alone, the timed one would run on caches its 9 MB copies have just
    // emptied, which nothing does between two samples of a pen.
    constexpr int warmSamples = 3;
    Surface& s = surface();
    const int samples = static_cast<int>(state.range(0));
    int index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.view.setInputBlocked(false);
        s.tablet(QEvent::TabletPress, s.sample(0));
        for (index = 1; index < samples - warmSamples - 1; ++index) {
            s.tablet(QEvent::TabletMove, s.sample(index));
        }
        s.view.repaint();
        for (; index < samples - 1; ++index) {
            // What the event loop does between two samples: without it the posted events pile up
            // and every update scans them all.
            QCoreApplication::processEvents();
            s.tablet(QEvent::TabletMove, s.sample(index));
            s.view.repaint(s.view.lastInvalidated());
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
        s.tablet(QEvent::TabletMove, s.sample(index));
        s.view.repaint(s.view.lastInvalidated());
        state.PauseTiming();
        // Cancelled, so that the note stays empty.
        s.view.setInputBlocked(true);
        state.ResumeTiming();
    }
}

// The same path as plain Cairo strokes it: round caps, the stroke's width and colour, clipped to the
// surface's dirty rectangle, over the same background.
void plainSegment(benchmark::State& state) {
    Surface& s = surface();
    const int samples = static_cast<int>(state.range(0));
    s.view.setInputBlocked(false);
    s.tablet(QEvent::TabletPress, s.sample(0));
    for (int index = 1; index < samples; ++index) {
        s.tablet(QEvent::TabletMove, s.sample(index));
    }
    const Stroke stroke = *s.model.ink().strokeInProgress();
    const QRect dirty = s.view.lastInvalidated();
    s.view.setInputBlocked(true);
    const CanvasGeometry::Box box = s.view.touches().viewedBox();
    PixelSurface background = *PixelSurface::make(side, side);
    {
        DrawingContext context(background);
        PaperPainting::paintGround(context, s.model.document().draft().background, nullptr, box);
    }
    PixelSurface target = *PixelSurface::make(side, side);
    const double width =
        Brushes::spec(stroke.tool, stroke.brushVersion).renderedWidth(stroke.width) * box.width;
    const RGBA colour = RGBA::fromARGB(stroke.colorARGB);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target.cairo());
        cairo_rectangle(cr, dirty.x(), dirty.y(), dirty.width(), dirty.height());
        cairo_clip(cr);
        cairo_set_source_surface(cr, background.cairo(), 0, 0);
        cairo_paint(cr);
        cairo_move_to(cr, box.left + stroke.points[0].x * box.width,
                      box.top + stroke.points[0].y * box.height);
        for (const NormalizedPoint& point : stroke.points) {
            cairo_line_to(cr, box.left + point.x * box.width, box.top + point.y * box.height);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, width);
        cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target.cairo());
        benchmark::DoNotOptimize(target.bytes().data());
    }
}

std::vector<Mark> noteMarks() {
    std::vector<Mark> marks;
    for (Stroke& stroke : note()) {
        marks.push_back(Mark::ink(std::move(stroke)));
    }
    return marks;
}

// The surface's full path: the finished image forgotten, then one draw.
void fullRedraw(benchmark::State& state) {
    Surface& s = surface();
    DrawingDraft draft = s.model.document().draft();
    for (const Mark& mark : noteMarks()) {
        draft = draft.add(*mark.ink());
    }
    s.model.document().replaceDraft(draft);
    for (auto _ : state) {
        s.view.resetCaches();
        s.view.repaint();
    }
    s.model.clear();
}

// A note's service that has the note at once: its 200 strokes and the picture of them this computer
// keeps, which the surface shows while it renders.
struct HeldNote : NoteContributing {
    QCoro::Task<bool> contribute(DrawingDraft, Note) override { co_return false; }
    QCoro::Task<std::optional<Note>> cachedNote(EntityID<NoteKind>) override {
        co_return std::optional(note);
    }
    QCoro::Task<std::shared_ptr<const PixelSurface>> openingPicture(EntityID<NoteKind>) override {
        co_return std::shared_ptr<const PixelSurface>(picture);
    }
    QCoro::Task<std::vector<QueuedContribution>> queuedContributions(EntityID<NoteKind>) override {
        co_return {};
    }
    QCoro::Task<NoteOpening> open(EntityID<NoteKind>) override {
        co_return NoteOpening{
            NoteContent{note, Drawing{CanvasBackground::colour(0xFFFFF8E8), noteMarks()}, {}}};
    }
    QCoro::Task<> discard(std::string) override { co_return; }
    QCoro::Task<void> retry(std::string) override { co_return; }
    void keepPost(QCoro::Task<> post) override { posts.start(std::move(post)); }

    Note note{.noteId = EntityID<NoteKind>("note"), .currentSequence = 1, .updatedAt = 5000};
    std::shared_ptr<const PixelSurface> picture = [] {
        auto surface = std::make_shared<PixelSurface>(*PixelSurface::make(side, side));
        paintInOnePass(*surface, orvi::bench::note());
        return surface;
    }();
    TaskScope posts;
};

// Milliseconds from a note's opening to its first frame and to its full render on screen.
std::vector<double> firstFrames, fullRenders;

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.empty() ? 0 : values[values.size() / 2];
}

// Opening a note on the shown surface, as the drawing screen wires it: from the model's opening to
// its first frame, the surface's and the held picture laid over it as the screen lays it, timed;
// then on to the frame that shows the full render in the picture's place.
void openNote(benchmark::State& state) {
    auto held = std::make_shared<HeldNote>();
    Surface& s = surface();
    DrawingCanvasUIView canvas;
    canvas.resize(s.view.size());
    canvas.show();
    while (!canvas.windowHandle() || !canvas.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QImage frame(canvas.size() * canvas.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(canvas.devicePixelRatioF());
    for (auto _ : state) {
        CanvasModel model(CanvasAuthor{"bench", "device"}, CanvasTarget::note(held->note.noteId),
                          std::nullopt, CanvasModel::Services{.contributions = held});
        const auto began = std::chrono::steady_clock::now();
        QCoro::waitFor(model.opening().open());
        canvas.onPaperRendered = [&model](std::optional<QUuid>, std::optional<std::string> noteID,
                                          int64_t revision, int64_t, QSizeF,
                                          double) { model.opening().paperRendered(noteID, revision); };
        canvas.setModel(&model);
        // In line with the model after every change, as the screen keeps it.
        QObject::connect(&model, &ObservableObject::changed, &canvas, [&canvas] { canvas.syncTextInput(); });
        canvas.syncTextInput();
        canvas.repaint();
        if (const std::shared_ptr<const PixelSurface> picture = model.opening().openingPicture()) {
            QPainter painter(&frame);
            paintFittedPicture(painter, surfaceView(*picture), QRectF(canvas.rect()), PaperPainting::corner);
        } else {
            state.SkipWithError("the note opened without its picture");
            return;
        }
        const auto first = std::chrono::steady_clock::now();
        while (model.opening().openingPicture()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const auto rendered = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(first - began).count());
        firstFrames.push_back(std::chrono::duration<double, std::milli>(first - began).count());
        fullRenders.push_back(std::chrono::duration<double, std::milli>(rendered - began).count());
        // A report of the last frame still on its way goes with this model.
        canvas.setModel(nullptr);
        QCoreApplication::processEvents();
    }
}

void onePass(benchmark::State& state) {
    const std::vector<Stroke> strokes = note();
    PixelSurface surface = *PixelSurface::make(side, side);
    for (auto _ : state) {
        paintInOnePass(surface, strokes);
        benchmark::DoNotOptimize(surface.bytes().data());
    }
}

// The strokes as plain Cairo polylines of their width and colour, into `surface` from pixel row `top`.
void strokePolylines(PixelSurface& surface, const std::vector<Stroke>& strokes, int top) {
    cairo_t* cr = cairo_create(surface.cairo());
    cairo_translate(cr, 0, -top);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Stroke& stroke : strokes) {
        const RGBA colour = RGBA::fromARGB(stroke.colorARGB);
        cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
        cairo_set_line_width(cr, Brushes::spec(stroke.tool, stroke.brushVersion).renderedWidth(stroke.width) *
                                     side);
        for (const NormalizedPoint& point : stroke.points) {
            cairo_line_to(cr, point.x * side, point.y * side);
        }
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface.cairo());
}

void plainPolylines(benchmark::State& state) {
    const std::vector<Stroke> strokes = note();
    PixelSurface surface = *PixelSurface::make(side, side);
    for (auto _ : state) {
        strokePolylines(surface, strokes, 0);
        benchmark::DoNotOptimize(surface.bytes().data());
    }
}

// The same in as many even bands as the surface's paint has threads, one band a thread, each into
// pixels of its own copied into place, as the surface's bands are.
void bandedPolylines(benchmark::State& state) {
    const std::vector<Stroke> strokes = note();
    const int bands = static_cast<int>(orvi::PaintPool::threads());
    PixelSurface surface = *PixelSurface::make(side, side);
    for (auto _ : state) {
        orvi::PaintPool::run(static_cast<size_t>(bands), [&](size_t band) {
            const int top = side * static_cast<int>(band) / bands;
            const int height = side * static_cast<int>(band + 1) / bands - top;
            PixelSurface piece = *PixelSurface::make(side, height);
            strokePolylines(piece, strokes, top);
            for (int row = 0; row < height; ++row) {
                std::memcpy(surface.bytes().data() + static_cast<size_t>((top + row) * surface.stride()),
                            piece.bytes().data() + static_cast<size_t>(row * piece.stride()),
                            static_cast<size_t>(side) * 4);
            }
        });
        surface.markDirty();
        benchmark::DoNotOptimize(surface.bytes().data());
    }
}

} // namespace
} // namespace orvi::bench

using namespace orvi::bench;

BENCHMARK(strokeSegment)->Name("Surface/stroke segment")->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainSegment)->Name("Cairo/stroke segment")->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(strokeSegment)->Name("Surface/stroke segment")->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainSegment)->Name("Cairo/stroke segment")->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(fullRedraw)
    ->Name("Surface/full redraw 1536/200 strokes")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(openNote)
    ->Name("Surface/opening a note, first frame")
    ->UseManualTime()
    ->Iterations(orvi::bench::iterations(20))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(onePass)->Name("Note 1536/200 strokes")->Unit(benchmark::kMillisecond);
BENCHMARK(plainPolylines)->Name("Cairo/200 polylines 1536")->Unit(benchmark::kMillisecond);
BENCHMARK(bandedPolylines)
    ->Name("Cairo/200 polylines 1536 in bands")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    orvi::bench::WidgetProcess::shared();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    sharedSurface().reset();
    // Ink under the pointer keeps up with plain drawing; a note's full render keeps up with plain
    // Cairo painting the same strokes, in bands on the same cores and on one thread.
    reporter.printRatio("Surface/stroke segment/64", "Cairo/stroke segment/64", "<= 1.5");
    reporter.printRatio("Surface/stroke segment/512", "Cairo/stroke segment/512", "<= 1.5");
    if (!firstFrames.empty()) {
        std::printf("opening a note of 200 strokes at 1536 px, its first frame (the held picture), "
                    "median: %.1f ms (goal under 16 ms)\n",
                    median(firstFrames));
        std::printf("opening a note, to its full render on screen, median: %.1f ms\n", median(fullRenders));
    }
    reporter.printRatio("Surface/full redraw 1536/200 strokes/real_time",
                        "Cairo/200 polylines 1536 in bands/real_time", "<= 1.3");
    reporter.printRatio("Surface/full redraw 1536/200 strokes/real_time", "Note 1536/200 strokes");
    reporter.printRatio("Note 1536/200 strokes", "Cairo/200 polylines 1536", "<= 1.3");
    std::printf("cores for the full redraw and the bands: %zu\n", orvi::PaintPool::threads());
    orvi::bench::runEndings();
    benchmark::Shutdown();
    return 0;
}
