// The drawing screen's tools beside what they stand on: a frame of the fan during a row move and a
// slider step beside a full repaint of the resting fan, a scroll repaint of the paper-style grid's
// visible cells beside rendering one paper texture, and a redraw of the hue wheel after a hue
// change beside building its disc at that size.
#include "Orvi/Tools/ColourControls.h"
#include "Orvi/Tools/HueWheel.h"
#include "Orvi/Tools/PaperStyleGrid.h"
#include "Orvi/Tools/ToolFan.h"
#include "OrviCore/Render/PaperTextureRenderer.h"

#include <QImage>
#include <QScrollArea>
#include <QTemporaryDir>

#include <cmath>

#include "bench/RatioReport.h"
#include "bench/WidgetProcess.h"

namespace {

using namespace orvi;
using namespace std::chrono_literals;

// A pen's fan over a scratch canvas, on a clock the bench moves.
struct Fan {
    CanvasModel model{{"u", "d"}, CanvasTarget::scratch(), std::nullopt, {}};
    ColourBook book{std::nullopt};
    ToolFan::Clock::time_point now = ToolFan::Clock::time_point{} + 100s;
    QWidget screen;
    std::unique_ptr<ToolFan> fan;
    QImage image{390, 420, QImage::Format_ARGB32_Premultiplied};
    Fan() {
        model.tools().selectTool(DrawingTool::pen);
        fan = std::make_unique<ToolFan>(
            model, book, [] {}, [](ColourTarget) {}, &screen, [this] { return now; });
        fan->resize(390, fan->height());
        screen.resize(390, 420);
        screen.setAttribute(Qt::WA_DontShowOnScreen);
        screen.show();
    }
    void paint(QWidget& widget) { widget.render(&image, {}, {}, QWidget::DrawChildren); }
};

void fanRestingRepaint(benchmark::State& state) {
    bench::WidgetProcess::shared();
    Fan fan;
    for (auto _ : state) {
        fan.paint(*fan.fan);
    }
}

void fanRowMoveFrame(benchmark::State& state) {
    bench::WidgetProcess::shared();
    Fan fan;
    bool eraser = false;
    for (auto _ : state) {
        state.PauseTiming();
        // A new move every frame keeps the fan half way between the pen's rows and the eraser's.
        eraser = !eraser;
        fan.model.tools().selectTool(eraser ? DrawingTool::eraser : DrawingTool::pen);
        fan.now += 130ms;
        // What the event loop would run between two frames: the views the new move let go of go,
        // and the updates and layouts asked for are done, so that none pile up.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        fan.fan->tick();
        fan.paint(*fan.fan);
    }
}

void sliderStep(benchmark::State& state) {
    bench::WidgetProcess::shared();
    Fan fan;
    float value = 0;
    for (auto _ : state) {
        value = value > 0.9f ? 0.1f : value + 0.01f;
        fan.fan->setSlider(FanRow::size, value);
        for (QWidget* layer : fan.fan->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (layer->testAttribute(Qt::WA_TransparentForMouseEvents) && layer->size() == fan.fan->size()) {
                fan.paint(*layer);
            }
        }
    }
}

const PaperPreset& textured() {
    static const PaperPreset preset = [] {
        // The grain of a textured paper is the dearest texture to render.
        for (const PaperPreset& paper : DrawingCatalog::builtIn().papers) {
            if (paper.kind == "textured") {
                return paper;
            }
        }
        return DrawingCatalog::builtIn().papers.front();
    }();
    return preset;
}

void paperTexture(benchmark::State& state) {
    const PaperPreset& paper = textured();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PaperTextureRenderer::render(paper, 0xFFFFFFFF, 240, 240));
    }
}

void paperGridScroll(benchmark::State& state) {
    bench::WidgetProcess::shared();
    QTemporaryDir folder;
    auto packs = DrawingPacks::make(
        DrawingCatalog::builtIn(), std::nullopt,
        FileStore(folder.filePath("d").toStdString(), folder.filePath("c").toStdString()),
        [] { return std::string("en"); }, [] { return int64_t(0); });
    PaperStyleGrid grid(
        packs, 0xFFFFFFFF, std::nullopt, [](std::optional<std::string>) {}, [] {});
    grid.resize(390, 300);
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    grid.show();
    auto* area = grid.findChild<QScrollArea*>();
    QImage image(390, 300, QImage::Format_ARGB32_Premultiplied);
    area->viewport()->render(&image); // the textures are made once
    for (auto _ : state) {
        area->viewport()->render(&image, {}, {}, QWidget::DrawChildren);
    }
}

constexpr int wheelSide = 280;

void hueDisc(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(colourControls::hueDisc(wheelSide));
    }
}

void hueWheelRedraw(benchmark::State& state) {
    bench::WidgetProcess::shared();
    HueWheel wheel([](float) {}, [] {});
    wheel.resize(wheelSide, wheelSide);
    wheel.setResult(0xFF1E88E5);
    wheel.setAttribute(Qt::WA_DontShowOnScreen);
    wheel.show();
    QImage image(wheelSide, wheelSide, QImage::Format_ARGB32_Premultiplied);
    wheel.render(&image); // the disc is made once
    float hue = 0;
    for (auto _ : state) {
        hue = std::fmod(hue + 7, 360.0f);
        wheel.setHue(hue);
        wheel.render(&image, {}, {}, QWidget::DrawChildren);
    }
}

} // namespace

BENCHMARK(fanRestingRepaint);
BENCHMARK(fanRowMoveFrame);
BENCHMARK(sliderStep);
BENCHMARK(paperTexture);
BENCHMARK(paperGridScroll);
BENCHMARK(hueDisc);
BENCHMARK(hueWheelRedraw);

ORVI_RATIOS_MAIN({"fanRowMoveFrame", "fanRestingRepaint"}, {"sliderStep", "fanRestingRepaint"},
                 {"paperGridScroll", "paperTexture"}, {"hueWheelRedraw", "hueDisc"})
