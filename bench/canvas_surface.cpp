// The drawing surface, the real widget offscreen: a pen sample to the composed pixels of its dirty
// rectangle beside plain Cairo stroking the same path into that rectangle, and a full repaint of a
// 200-stroke note in bands on all cores beside one pass on one thread and plain Cairo polylines.
#include "Orvi/Canvas/CanvasModel.h"
#include "Orvi/Canvas/DrawingCanvasUIView.h"
#include "Orvi/Canvas/PaintPool.h"
#include "Orvi/Canvas/PaperPainting.h"
#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Render/StrokeRenderer.h"
#include "bench/RatioReport.h"
#include "bench/RenderScenes.h"
#include "bench/WidgetProcess.h"

#include <QApplication>
#include <QCoroTask>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWindow>

#include <cmath>
#include <cstdlib>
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
        QCoro::waitFor(model.open());
        model.startOnPlainPaper(0xFFFFF8E8);
        model.selectTool(DrawingTool::pen);
        view.setModel(&model);
        view.resetCaches();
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
    const Stroke stroke = *s.model.strokeInProgress();
    const QRect dirty = s.view.lastInvalidated();
    s.view.setInputBlocked(true);
    const CanvasGeometry::Box box = s.view.touches().viewedBox();
    PixelSurface background = *PixelSurface::make(side, side);
    {
        DrawingContext context(background);
        PaperPainting::paintGround(context, s.model.draft().background, nullptr, box);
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
    DrawingDraft draft = s.model.draft();
    for (const Mark& mark : noteMarks()) {
        draft = draft.add(*mark.ink());
    }
    s.model.replaceDraft(draft);
    for (auto _ : state) {
        s.view.resetCaches();
        s.view.repaint();
    }
    s.model.clear();
}

void onePass(benchmark::State& state) {
    const std::vector<Stroke> strokes = note();
    PixelSurface surface = *PixelSurface::make(side, side);
    for (auto _ : state) {
        paintInOnePass(surface, strokes);
        benchmark::DoNotOptimize(surface.bytes().data());
    }
}

void plainPolylines(benchmark::State& state) {
    const std::vector<Stroke> strokes = note();
    PixelSurface surface = *PixelSurface::make(side, side);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface.cairo());
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (const Stroke& stroke : strokes) {
            const RGBA colour = RGBA::fromARGB(stroke.colorARGB);
            cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
            cairo_set_line_width(
                cr, Brushes::spec(stroke.tool, stroke.brushVersion).renderedWidth(stroke.width) * side);
            for (const NormalizedPoint& point : stroke.points) {
                cairo_line_to(cr, point.x * side, point.y * side);
            }
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface.cairo());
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
BENCHMARK(onePass)->Name("Note 1536/200 strokes")->Unit(benchmark::kMillisecond);
BENCHMARK(plainPolylines)->Name("Cairo/200 polylines 1536")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    orvi::bench::WidgetProcess::shared();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    sharedSurface().reset();
    // Ink under the pointer keeps up with plain drawing; opening a note shows it within a frame.
    reporter.printRatio("Surface/stroke segment/64", "Cairo/stroke segment/64", "<= 1.5");
    reporter.printRatio("Surface/stroke segment/512", "Cairo/stroke segment/512", "<= 1.5");
    reporter.printTime("Surface/full redraw 1536/200 strokes/real_time",
                       "opening a note, the full redraw of 200 strokes at 1536 px", "under 16 ms");
    reporter.printRatio("Surface/full redraw 1536/200 strokes/real_time", "Note 1536/200 strokes");
    reporter.printRatio("Cairo/200 polylines 1536", "Note 1536/200 strokes");
    std::printf("cores for the full redraw: %zu (goal: ratio at most 2 / cores)\n",
                orvi::PaintPool::threads());
    orvi::bench::runEndings();
    benchmark::Shutdown();
    return 0;
}
