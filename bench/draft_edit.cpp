// One edit on the large draft against the same edit on a draft of five strokes: an edit should cost
// what it changes, not what the draft holds.
#include "bench/LargeDraft.h"
#include "bench/RatioReport.h"

#include <string>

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

// Each draft with its last edit undone, for redo to bring back.
const DrawingDraft& largeUndone() {
    static const DrawingDraft undone = largeDraft().undo();
    return undone;
}

const DrawingDraft& smallUndone() {
    static const DrawingDraft undone = smallDraft().undo();
    return undone;
}

const Stroke& newStroke() {
    static const Stroke stroke = [] {
        Stroke copy = *largeDraft().pending().front().ink();
        copy.strokeID = "stroke-new";
        return copy;
    }();
    return stroke;
}

// An edit measured as "BM_<name>LargeDraft" and "BM_<name>SmallDraft", each on the draft it starts
// from. The drafts are held, not copied: a copy would forget what the last edit knew of its log.
struct Edit {
    const char* name;
    const DrawingDraft& (*large)();
    const DrawingDraft& (*small)();
    DrawingDraft (*apply)(const DrawingDraft&);
};

const Edit edits[] = {
    {"AddStrokeTo", largeDraft, smallDraft, [](const DrawingDraft& draft) { return draft.add(newStroke()); }},
    {"UndoOn", largeDraft, smallDraft, [](const DrawingDraft& draft) { return draft.undo(); }},
    {"RedoOn", largeUndone, smallUndone, [](const DrawingDraft& draft) { return draft.redo(); }},
};

void measure(benchmark::State& state, const DrawingDraft& (*start)(),
             DrawingDraft (*apply)(const DrawingDraft&)) {
    const DrawingDraft& draft = start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(apply(draft));
    }
}

void registerEdits() {
    for (const Edit& edit : edits) {
        const std::string name = std::string("BM_") + edit.name;
        benchmark::RegisterBenchmark((name + "LargeDraft").c_str(), measure, edit.large, edit.apply)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "SmallDraft").c_str(), measure, edit.small, edit.apply)
            ->Unit(benchmark::kMicrosecond);
    }
}

[[maybe_unused]] const int registered = (registerEdits(), 0);

} // namespace

ORVI_RATIOS_MAIN({"BM_AddStrokeToLargeDraft", "BM_AddStrokeToSmallDraft"},
                 {"BM_UndoOnLargeDraft", "BM_UndoOnSmallDraft", "<= 1.5"},
                 {"BM_RedoOnLargeDraft", "BM_RedoOnSmallDraft"})
