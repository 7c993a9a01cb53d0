// A local refresh of a conversation of 1,000 notes: building its cards while the outbox holds 500
// rows beside the same build with none, and reading the drafts of its 1,001 keys (the new note's and
// one per note, 10 of them stored) through the conversation reads beside one SQLite query of those
// keys, prepared once, and the decoding of the 10 payloads alone.
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/Conversations/ConversationReads.h"
#include "Orvi/Conversations/NoteCards.h"
#include "Orvi/Outbox/Outbox.h"
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "bench/DevServerStore.h"

#include <sqlite3.h>

#include "bench/RatioReport.h"

namespace {

using namespace orvi;

constexpr int noteCount = 1000;
constexpr int pendingRows = 500;
constexpr int storedDrafts = 10;

std::vector<Note> conversationNotes() {
    std::vector<Note> notes;
    for (int index = 0; index < noteCount; ++index) {
        const std::string id = "note-" + std::to_string(index);
        notes.push_back({.noteId = EntityID<NoteKind>(id),
                         .creatorUserId = "user-" + std::to_string(index % 3),
                         .currentRevisionId = id + "-r1",
                         .currentSequence = 1,
                         .createdAt = 1'700'000'000'000 + index,
                         .updatedAt = 1'700'000'100'000 + (index * 7919) % noteCount});
    }
    return notes;
}

// Rows of 250 listed notes, two each, some blocked, and of notes the list does not hold.
std::vector<PendingRevisionRecord> outboxRows() {
    std::vector<PendingRevisionRecord> rows;
    for (int row = 0; row < pendingRows; ++row) {
        const int note = row < 400 ? (row / 2) * 4 : noteCount + row;
        rows.push_back({.pendingId = "p" + std::to_string(row),
                        .noteId = EntityID<NoteKind>("note-" + std::to_string(note)),
                        .state = row % 10 == 0 ? PendingState::blocked : PendingState::queued,
                        .createdAt = 1'700'000'200'000 + row});
    }
    return rows;
}

void rebuildCards(benchmark::State& state) {
    const auto notes = conversationNotes();
    const auto rows = state.range(0) == 0 ? std::vector<PendingRevisionRecord>() : outboxRows();
    const std::map<std::string, std::filesystem::path> pictures;
    const std::map<std::string, InProgress> inProgress;
    const std::map<std::string, std::vector<std::string>> contributors;
    const std::map<std::string, LoadedEarlierPictures> earlier;
    for (auto _ : state) {
        auto cards = NoteCards::assemble({notes, rows, pictures, inProgress, contributors, earlier, 1});
        benchmark::DoNotOptimize(cards);
    }
}
BENCHMARK(rebuildCards)->Arg(pendingRows)->Arg(0)->Unit(benchmark::kMicrosecond);

struct DraftFixture : bench::DevServerStore {
    Outbox outbox{*storage, *notes, *publisher};
    StoredCanvasDrafts drafts{*storage, files};
    std::shared_ptr<ConversationReads> reads = std::make_shared<ConversationReads>(
        *notes, outbox, std::weak_ptr<OutboxScheduler>(), drafts, std::nullopt, nullptr, std::nullopt);
    std::vector<std::string> keys{"draft:" + conversationId};
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;

    DraftFixture() {
        for (int index = 0; index < noteCount; ++index) {
            keys.push_back("note-" + std::to_string(index));
        }
        for (int index = 0; index < storedDrafts; ++index) {
            std::vector<Mark> marks;
            for (int stroke = 0; stroke < 20; ++stroke) {
                const float y = 0.04f * float(stroke);
                marks.push_back(Mark::ink(*Stroke::make(
                    "s" + std::to_string(stroke), "user", "device", DrawingTool::pen, 0xFF202020, 0.03f,
                    {{0.1f, y, {}, {}}, {0.5f, y + 0.1f, {}, {}}, {0.9f, y, {}, {}}}, 1, {}, {})));
            }
            const DrawingDraft draft(CanvasBackground::blank(), {}, std::move(marks), {}, std::nullopt,
                                     std::nullopt, {}, {});
            QCoro::waitFor(drafts.save(draft, keys[size_t(index) * 100]));
        }
        sqlite3_open_v2(storage->storeURL().c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        std::string sql = "SELECT draftKey, payload FROM DrawingDraft WHERE draftKey IN (?";
        for (size_t index = 1; index < keys.size(); ++index) {
            sql.append(", ?");
        }
        sql.append(")");
        sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr);
    }
    ~DraftFixture() {
        sqlite3_finalize(query);
        sqlite3_close(db);
        reads->end();
    }
};

DraftFixture& draftFixture() {
    static DraftFixture shared;
    return shared;
}

void readsDrafts(benchmark::State& state) {
    auto& f = draftFixture();
    size_t found = 0;
    for (auto _ : state) {
        auto keys = f.keys;
        found = QCoro::waitFor(f.reads->drafts(std::move(keys))).size();
    }
    state.counters["drafts"] = static_cast<double>(found);
}
BENCHMARK(readsDrafts)->Unit(benchmark::kMicrosecond)->UseRealTime();

void sqliteInQuery(benchmark::State& state) {
    auto& f = draftFixture();
    size_t found = 0;
    for (auto _ : state) {
        sqlite3_reset(f.query);
        for (size_t index = 0; index < f.keys.size(); ++index) {
            sqlite3_bind_text(f.query, int(index) + 1, f.keys[index].c_str(), int(f.keys[index].size()),
                              SQLITE_STATIC);
        }
        std::map<std::string, DrawingDraft> drafts;
        while (sqlite3_step(f.query) == SQLITE_ROW) {
            const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(f.query, 0)));
            const std::string_view payload(static_cast<const char*>(sqlite3_column_blob(f.query, 1)),
                                           size_t(sqlite3_column_bytes(f.query, 1)));
            if (auto draft = DraftEnvelope::decode(payload)) {
                drafts.insert_or_assign(key, std::move(*draft));
            }
        }
        found = drafts.size();
        benchmark::DoNotOptimize(drafts);
    }
    state.counters["drafts"] = static_cast<double>(found);
}
BENCHMARK(sqliteInQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

ORVI_RATIOS_MAIN({"rebuildCards/500", "rebuildCards/0"},
                 {"readsDrafts/real_time", "sqliteInQuery/real_time", "<= 1.3"})
