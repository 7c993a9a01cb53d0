#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviCore/Render/PaperTextureRenderer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace orvi;

void fullPaper(benchmark::State& state, const PaperPreset& preset) {
    for (auto _ : state) {
        auto paper = PaperTextureRenderer::render(preset, 0xFFFAF7F0u, PaperTextureRenderer::maxSide,
                                                  PaperTextureRenderer::maxSide);
        benchmark::DoNotOptimize(paper);
    }
}

void registerPapers() {
    for (const PaperPreset& preset : DrawingCatalog::builtIn().papers) {
        const std::string name = "Paper 2048/" + preset.kind + " v" + std::to_string(preset.version);
        benchmark::RegisterBenchmark(name.c_str(), fullPaper, preset)->Unit(benchmark::kMillisecond);
    }
    PaperPreset first = DrawingCatalog::builtIn().papers.front();
    first.kind = "parchment";
    first.version = 1;
    benchmark::RegisterBenchmark("Paper 2048/parchment v1", fullPaper, first)->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const int registered = (registerPapers(), 0);

} // namespace
