// A picture pass of the home model over 200 conversations, each with a posted note whose picture
// is cached, while the outbox holds 500 rows, 200 of them for the newest notes of 100 of the
// conversations: the pass that follows a change of the outbox and one that follows none, over the
// real reads and store, beside the 200 cached-note reads they make, alone.
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Home/HomeModel.h"
#include "Orvi/Home/HomeReads.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Services/ConversationRepository.h"
#include "bench/DevServerStore.h"

#include "bench/RatioReport.h"

namespace {

using namespace orvi;

constexpr int conversationCount = 200;
constexpr int waitingConversations = 100;
constexpr int rowsPerWaitingNote = 2;
constexpr int otherRows = 300;

struct Fixture : bench::DevServerStore {
    ReadContext context{*api, *storage, [] { return uint64_t{1}; }, wallMillis};
    ConversationRepository conversations{context};
    Outbox outbox{*storage, *notes, *publisher};
    Preferences preferences{std::make_shared<SettingsFile>(root / "defaults.json")};
    std::shared_ptr<HomeReads> reads =
        std::make_shared<HomeReads>(conversations, SocialRepository(context), *notes, outbox, preferences,
                                    ProfileRepository(context), GroupRepository(context, conversations));
    std::vector<std::string> ids;
    std::unique_ptr<HomeModel> model = std::make_unique<HomeModel>(reads);

    Fixture() {
        std::vector<Storage::CachedConversationRow> rows;
        int pendingRows = 0;
        for (int index = 0; index < conversationCount; ++index) {
            const auto id = "c" + std::to_string(index);
            ids.push_back(id);
            rows.push_back({Conversation{.conversationId = EntityID<ConversationKind>(id),
                                         .updatedAt = 1000 + index,
                                         .name = id},
                            1});
            const auto revision = "r" + std::to_string(index);
            const Note posted{.noteId = EntityID<NoteKind>("n" + std::to_string(index)),
                              .conversationId = EntityID<ConversationKind>(id),
                              .currentRevisionId = revision,
                              .currentSequence = 1,
                              .updatedAt = 1000 + index};
            QCoro::waitFor(storage->storeNotes({posted}, EntityID<ConversationKind>(id), 1));
            notes->cache().store("picture", revisionPartName(EntityID<RevisionKind>(revision), "composite"));
            if (index < waitingConversations) {
                notes->cache().store("picture", notePreviewName(posted.noteId));
                for (int row = 0; row < rowsPerWaitingNote; ++row) {
                    queue(posted.noteId, pendingRows++);
                }
            }
        }
        for (int row = 0; row < otherRows; ++row) {
            queue(EntityID<NoteKind>("other" + std::to_string(row)), pendingRows++);
        }
        QCoro::waitFor(storage->replaceCachedConversations(std::move(rows)));
        // The model takes the cached list through its loop, which is stopped once the first pass ended.
        CancellationToken stop;
        auto follow = model->followConversations(stop);
        while (!model->loaded() || model->picturing()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        stop.cancel();
        QCoro::waitFor(std::move(follow));
    }
    void queue(const EntityID<NoteKind>& noteId, int row) {
        QCoro::waitFor(storage->enqueuePendingRevision(
            {.pendingId = "p" + std::to_string(row), .noteId = noteId, .payload = "rows", .createdAt = row}));
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

// With 1, each pass follows a change of the outbox, so it reads the rows once; with 0 it reads none.
void picturePass(benchmark::State& state) {
    auto& f = fixture();
    const bool outboxChanged = state.range(0) != 0;
    for (auto _ : state) {
        if (outboxChanged) {
            state.PauseTiming();
            QCoro::waitFor(f.outbox.requeueInterrupted());
            state.ResumeTiming();
        }
        QCoro::waitFor(f.model->refreshPictures());
    }
    state.counters["tiles"] = static_cast<double>(f.model->tiles().size());
    state.counters["waiting"] = static_cast<double>(f.model->sources().pending.size());
}
BENCHMARK(picturePass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

QCoro::Task<> readNotes(Fixture& f) {
    for (const auto& id : f.ids) {
        EntityID<ConversationKind> conversationId = EntityID<ConversationKind>(id);
        co_await f.reads->cachedNotes(std::move(conversationId));
    }
}

void cachedNotesReads(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        QCoro::waitFor(readNotes(f));
    }
}
BENCHMARK(cachedNotesReads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

ORVI_RATIOS_MAIN({"picturePass/1/real_time", "cachedNotesReads/real_time"},
                 {"picturePass/0/real_time", "cachedNotesReads/real_time"})
