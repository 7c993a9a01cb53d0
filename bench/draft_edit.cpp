// One edit on the large draft against the same edit on a draft of five strokes: an edit should cost
// what it changes, not what the draft holds.
#include "bench/LargeDraft.h"
#include "bench/RatioReport.h"

namespace {

using namespace orvi;

const DrawingDraft& largeDraft() {
    static const DrawingDraft large = bench::largeDraft(500);
    return large;
}

// The large draft's first five strokes and nothing else.
const DrawingDraft& smallDraft() {
    static const DrawingDraft small = [] {
        DrawingDraft draft = DrawingDraft::of(Drawing{});
        for (size_t i = 0; i < 5; ++i) {
            draft = draft.add(*largeDraft().pending()[i].ink());
        }
        return draft;
    }();
    return small;
}

const Stroke& newStroke() {
    static const Stroke stroke = [] {
        Stroke copy = *largeDraft().pending().front().ink();
        copy.strokeID = "stroke-new";
        return copy;
    }();
    return stroke;
}

void BM_AddStrokeToLargeDraft(benchmark::State& state) {
    const DrawingDraft& draft = largeDraft();
    for (auto _ : state) {
        benchmark::DoNotOptimize(draft.add(newStroke()));
    }
}

void BM_AddStrokeToSmallDraft(benchmark::State& state) {
    const DrawingDraft& draft = smallDraft();
    for (auto _ : state) {
        benchmark::DoNotOptimize(draft.add(newStroke()));
    }
}

void BM_UndoOnLargeDraft(benchmark::State& state) {
    const DrawingDraft& draft = largeDraft();
    for (auto _ : state) {
        benchmark::DoNotOptimize(draft.undo());
    }
}

void BM_UndoOnSmallDraft(benchmark::State& state) {
    const DrawingDraft& draft = smallDraft();
    for (auto _ : state) {
        benchmark::DoNotOptimize(draft.undo());
    }
}

BENCHMARK(BM_AddStrokeToLargeDraft)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddStrokeToSmallDraft)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoOnLargeDraft)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoOnSmallDraft)->Unit(benchmark::kMicrosecond);

} // namespace

ORVI_RATIOS_MAIN({"BM_AddStrokeToLargeDraft", "BM_AddStrokeToSmallDraft"},
                 {"BM_UndoOnLargeDraft", "BM_UndoOnSmallDraft"})
