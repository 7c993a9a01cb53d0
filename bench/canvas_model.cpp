// The canvas model's two hot paths beside their yardsticks: one pen stroke of 2000 samples handed in
// a sample at a time, the surface's three questions asked after each, beside the smoother fed the
// same samples; and an awaited draft save of 200 strokes and four full-size fills through the draft
// store, beside encoding the draft and one prepared sqlite3 upsert of the same bytes.
#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/Store/FileStore.h"
#include "Orvi/Store/OrviModel.h"
#include "Orvi/Store/Storage.h"
#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Drawing/DraftEnvelope.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cmath>

#include "bench/LargeDraft.h"
#include "bench/RatioReport.h"

namespace {

using namespace orvi;

constexpr int sampleCount = 2000;

const std::vector<NormalizedPoint>& samples() {
    static const std::vector<NormalizedPoint> points = [] {
        std::vector<NormalizedPoint> made;
        for (uint32_t index = 0; index < sampleCount; ++index) {
            auto turn = static_cast<float>(index) * 0.01F;
            made.push_back({0.5F + 0.3F * std::cos(turn), 0.5F + 0.3F * std::sin(turn), 0.5F, index * 4});
        }
        return made;
    }();
    return points;
}

void modelStroke(benchmark::State& state) {
    CanvasModel model({"user", "device"}, CanvasTarget::scratch(), std::nullopt, {});
    model.tools().selectTool(DrawingTool::pen);
    const std::vector<NormalizedPoint>& points = samples();
    for (auto _ : state) {
        model.handleInput({CanvasInputEvent::begin(points.front())});
        for (size_t index = 1; index < points.size(); ++index) {
            // As the surface does: the tail before the batch, then what that tail covers after it.
            auto tail = model.ink().formingTail();
            model.handleInput({CanvasInputEvent::extend({points[index]})});
            benchmark::DoNotOptimize(model.ink().tailBounds(tail->id, tail->from));
            benchmark::DoNotOptimize(model.ink().strokeInProgress());
        }
        model.handleInput({CanvasInputEvent::cancel()});
    }
    state.SetItemsProcessed(state.iterations() * sampleCount);
}

void smootherStroke(benchmark::State& state) {
    const std::vector<NormalizedPoint>& points = samples();
    for (auto _ : state) {
        StrokeSmoother smoother(*Brushes::current(DrawingTool::pen).smoothing);
        for (const auto& sample : points) {
            smoother.add(sample);
            benchmark::DoNotOptimize(smoother.points().back());
        }
    }
    state.SetItemsProcessed(state.iterations() * sampleCount);
}

const DrawingDraft& draft() {
    static const DrawingDraft large = orvi::bench::largeDraft(200);
    return large;
}

void storedSave(benchmark::State& state) {
    QTemporaryDir folder;
    const std::filesystem::path base = folder.path().toStdString();
    auto storage = Storage::open(base / "Orvi.sqlite", OrviModel::versions());
    FileStore files(base / "data", base / "cache");
    StoredCanvasDrafts drafts(**storage, files);
    draft();
    for (auto _ : state) {
        auto saved = QCoro::waitFor(drafts.save(draft(), "draft:c1"));
        if (!saved) {
            state.SkipWithError("save failed");
        }
    }
}

void sqliteSave(benchmark::State& state) {
    QTemporaryDir folder;
    const std::filesystem::path base = folder.path().toStdString();
    // The same schema and settings as the store's own file.
    { (void)Storage::open(base / "Orvi.sqlite", OrviModel::versions()); }
    sqlite3* db = nullptr;
    sqlite3_open((base / "Orvi.sqlite").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO DrawingDraft (draftKey, payload, updatedAt) VALUES (?, ?, ?) "
        "ON CONFLICT (draftKey) DO UPDATE SET payload = excluded.payload, updatedAt = excluded.updatedAt",
        -1, &upsert, nullptr);
    draft();
    int64_t time = 0;
    for (auto _ : state) {
        auto bytes = DraftEnvelope::encode(draft());
        sqlite3_bind_text(upsert, 1, "draft:c1", -1, SQLITE_STATIC);
        sqlite3_bind_blob64(upsert, 2, bytes->data(), bytes->size(), SQLITE_STATIC);
        sqlite3_bind_int64(upsert, 3, ++time);
        if (sqlite3_step(upsert) != SQLITE_DONE) {
            state.SkipWithError("upsert failed");
        }
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(modelStroke)->Name("CanvasModel.handleInput")->Unit(benchmark::kMillisecond);
BENCHMARK(smootherStroke)->Name("StrokeSmoother::add")->Unit(benchmark::kMillisecond);
// The save waits on the writer thread and the disk, so both are compared by elapsed time.
BENCHMARK(storedSave)->Name("StoredCanvasDrafts.save")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(sqliteSave)->Name("sqlite3 upsert")->UseRealTime()->Unit(benchmark::kMillisecond);

// The store resumes its callers through the event loop of their thread.
ORVI_QT_RATIOS_MAIN(QCoreApplication, {"CanvasModel.handleInput", "StrokeSmoother::add"},
                    {"StoredCanvasDrafts.save/real_time", "sqlite3 upsert/real_time"})
