// The widget's requests beside what they cannot do without: a timeline beside reading the
// projection alone, and rendering a large entry from a lossy 1536-pixel composite beside the core's
// WebP decode of that file alone. And the app's side: a projector pass over a real store whose
// pictures are all in place, beside reading the same rows from the store and writing the projection.
#include "Orvi/API/APIClient.h"
#include "Orvi/API/AppEnvironment.h"
#include "Orvi/API/StorageTransport.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Media/HexDigest.h"
#include "Orvi/Media/MediaRepository.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Store/OrviModel.h"
#include "Orvi/Widget/AppWidgetSources.h"
#include "Orvi/Widget/WidgetProjector.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Codecs/WebPEncoder.h"
#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Streaks/Streak.h"
#include "OrviCore/Widget/WidgetLink.h"
#include "OrviCore/Widget/WidgetProjection.h"
#include "OrviCore/Wire/RevisionCodec.h"
#include "OrviPlatform/Widgets/AppGroup.h"
#include "OrviPlatform/Widgets/WidgetModule.h"
#include "bench/Iterations.h"

#include "bench/RatioReport.h"
#include "bench/WidgetProcess.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

using namespace orvi;

const EntityID<ConversationKind> conversationId = "3f2504e0-4f89-41d3-9a0c-000000000001";

// A projection of 50 conversations whose first shows a 1536 × 1536 lossy composite, in the group folder.
struct WidgetFolder {
    std::filesystem::path folder;
    std::vector<uint8_t> composite;
    std::unique_ptr<WidgetModule> module;

    WidgetFolder() {
        bench::WidgetProcess::shared();
        folder = *AppGroup::widgetFolder();
        constexpr int side = 1536;
        std::vector<uint8_t> rgba(size_t(side) * side * 4);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                uint8_t* pixel = &rgba[(size_t(y) * side + x) * 4];
                pixel[0] = uint8_t(128 + 120 * std::sin(x / 40.0));
                pixel[1] = uint8_t(128 + 120 * std::cos(y / 55.0));
                pixel[2] = uint8_t((x ^ y) & 0xFF);
                pixel[3] = 255;
            }
        }
        composite = *WebPEncoder::encode(rgba, side, side, 80);
        std::filesystem::create_directories(folder / WidgetProjection::picturesFolder);
        std::ofstream(folder / WidgetProjection::picturesFolder / "composite", std::ios::binary)
            .write(reinterpret_cast<const char*>(composite.data()), std::streamsize(composite.size()));
        WidgetProjection projection{"account", {}, WidgetLink::newKey()};
        for (int index = 0; index < 50; ++index) {
            char id[37];
            std::snprintf(id, sizeof id, "3f2504e0-4f89-41d3-9a0c-%012d", index + 1);
            projection.conversations.push_back(
                {.id = id,
                 .title = "Conversation " + std::to_string(index),
                 .shown = ShownNote{id, false},
                 .picture = "composite",
                 .updatedAt = 5,
                 .streak = Streak(Streak::Active{12, 9'000'000'000'000, true})});
        }
        (void)projection.write(folder);
        module = std::move(*WidgetModule::load(ORVI_WIDGET_MODULE));
    }
    const widgets::Widget& widget() const { return module->bundle().widgets().front(); }
    static const WidgetFolder& shared() {
        static const WidgetFolder made;
        return made;
    }
};

const widgets::Configuration chosen{widgets::Entity{conversationId, "Conversation 0", "friend"}};

void timelineRequest(benchmark::State& state) {
    const WidgetFolder& shared = WidgetFolder::shared();
    for (auto _ : state) {
        auto timeline = shared.widget().provider->timeline(chosen, 1'000'000);
        benchmark::DoNotOptimize(timeline);
    }
}

void projectionRead(benchmark::State& state) {
    const WidgetFolder& shared = WidgetFolder::shared();
    for (auto _ : state) {
        auto read = WidgetProjection::read(shared.folder, std::nullopt);
        benchmark::DoNotOptimize(read);
    }
}

void largeEntryRender(benchmark::State& state) {
    const WidgetFolder& shared = WidgetFolder::shared();
    for (auto _ : state) {
        const auto entry = shared.widget().provider->snapshot(chosen, 1'000'000);
        QImage image = entry->render(widgets::familySize(widgets::Family::large), 2);
        benchmark::DoNotOptimize(image);
    }
}

void compositeDecode(benchmark::State& state) {
    const WidgetFolder& shared = WidgetFolder::shared();
    for (auto _ : state) {
        auto decoded = ImageDecoder::decode(shared.composite, 1536, 1536);
        benchmark::DoNotOptimize(decoded);
    }
}

// The canonical identifier of kind `kind` numbered `n`.
std::string uuid(int kind, int n) {
    char id[37];
    std::snprintf(id, sizeof id, "3f2504e0-4f89-41d3-%04d-%012d", 9000 + kind, n);
    return id;
}

// The app's store in a folder of its own: 50 conversations of Alice with a friend each, every one
// holding 20 notes of 5 revisions, their creators and authors taking turns; each revision's delta
// and each current revision's composite in the media cache. A first pass puts every picture in
// place and learns the mark authors, so the passes measured copy nothing. Nothing reaches a server.
struct ProjectedStore {
    static constexpr int conversationCount = 50;
    static constexpr int notesEach = 20;
    static constexpr int revisionsEach = 5;
    const std::string alice = uuid(1, 1);

    QTemporaryDir folder;
    std::filesystem::path root = std::filesystem::path(folder.path().toStdString());
    std::unique_ptr<APIClient> api;
    std::unique_ptr<StorageTransport> transport;
    FileStore files{root / "durable", root / "disposable"};
    std::unique_ptr<Storage> storage;
    std::unique_ptr<MediaRepository> media;
    std::shared_ptr<NoteRepository> notes;
    std::shared_ptr<WidgetProjector> projector;
    std::filesystem::path widgetFolder = root / "Widget";
    // Where the plain reading writes the same projection.
    std::filesystem::path copyFolder = root / "Copy";
    WidgetProjection written;

    ProjectedStore() {
        bench::WidgetProcess::shared();
        (void)files.prepareRoots();
        api = std::make_unique<APIClient>(*AppEnvironment::make(AppEnvironmentID::local), nullptr);
        transport = std::make_unique<StorageTransport>(folder.filePath("transfers"));
        storage = std::move(*Storage::open(root / "Orvi.sqlite", OrviModel::versions()));
        const ReadContext context{*api, *storage, [] { return uint64_t{1}; }, [] { return int64_t{1000}; }};
        media = std::make_unique<MediaRepository>(context, *transport, MediaCache(files));
        notes = std::make_shared<NoteRepository>(context, *media, files);
        fill();
        auto sources = std::make_shared<AppWidgetSources>(std::make_shared<ConversationRepository>(context),
                                                          SocialRepository(context), notes);
        int64_t clock = 0;
        projector = std::make_shared<WidgetProjector>(
            widgetFolder, [account = alice] { return std::optional(account); }, std::move(sources), [] {},
            [clock]() mutable { return ++clock; });
        pass();
        written = WidgetProjection::read(widgetFolder, alice).value_or(WidgetProjection{});
        // A second pass that copies anything anew would not measure passes over unchanged pictures.
        pass();
        const auto again = WidgetProjection::read(widgetFolder, alice);
        if (written.conversations.size() != conversationCount || !again ||
            std::ranges::any_of(written.conversations, [&](const WidgetProjection::Conversation& entry) {
                const auto next = again->conversation(entry.id);
                return !entry.picture || entry.problem || !next ||
                       next->pictureVersion != entry.pictureVersion;
            })) {
            std::abort();
        }
    }

    void fill() {
        const std::vector<uint8_t> composite =
            *WebPEncoder::encode(std::vector<uint8_t>(64 * 64 * 4, 200), 64, 64, 80);
        const std::string picture(composite.begin(), composite.end());
        std::vector<Storage::CachedConversationRow> rows;
        std::vector<Relationship> relationships;
        for (int c = 0; c < conversationCount; ++c) {
            const std::string peer = uuid(2, c);
            rows.push_back(
                {.conversation = {.conversationId = EntityID<ConversationKind>(uuid(3, c)),
                                  .updatedAt = 1000 - c,
                                  .members = {{EntityID<UserKind>(alice), "Alice"},
                                              {EntityID<UserKind>(peer), "Friend " + std::to_string(c)}},
                                  .streak = Streak(Streak::Active{3, 9'000'000'000'000, true})},
                 .cachedAt = 1});
            relationships.push_back({uuid(4, c),
                                     c == 0 ? RelationshipType::partner : RelationshipType::friend_, c, peer,
                                     "Friend"});
        }
        (void)QCoro::waitFor(storage->replaceCachedConversations(rows));
        (void)QCoro::waitFor(storage->replaceCachedRelationships(relationships));
        for (int c = 0; c < conversationCount; ++c) {
            const std::string peer = uuid(2, c);
            std::vector<Note> conversationNotes;
            for (int n = 0; n < notesEach; ++n) {
                const int number = c * notesEach + n;
                const EntityID<NoteKind> noteId = EntityID<NoteKind>(uuid(5, number));
                std::vector<Revision> revisions;
                for (int r = 1; r <= revisionsEach; ++r) {
                    const EntityID<RevisionKind> revisionId =
                        EntityID<RevisionKind>(uuid(6, number * revisionsEach + r));
                    const std::string& author = (n + r) % 2 ? alice : peer;
                    const auto stroke =
                        *Stroke::make(revisionId, author, "device", DrawingTool::pen, 0xFF202020, 0.03f,
                                      {{0.1f, 0.2f, {}, {}}, {0.9f, 0.4f, {}, {}}}, 1, {}, {});
                    const std::vector<uint8_t> encoded = RevisionCodec::encode({3, 4}, {Mark::ink(stroke)});
                    const std::string delta(encoded.begin(), encoded.end());
                    media->cache().store(delta, revisionPartName(revisionId, "delta"));
                    revisions.push_back({.revisionId = revisionId,
                                         .noteId = EntityID<NoteKind>(noteId),
                                         .sequence = r,
                                         .baseSequence = r - 1,
                                         .authorUserId = author,
                                         .authorDeviceId = "device",
                                         .contentHash = sha256Hex(delta),
                                         .createdAt = number * 10 + r});
                }
                media->cache().store(picture, revisionPartName(revisions.back().revisionId, "composite"));
                (void)QCoro::waitFor(storage->storeRevisions(revisions, noteId, 1));
                conversationNotes.push_back({.noteId = EntityID<NoteKind>(noteId),
                                             .conversationId = EntityID<ConversationKind>(uuid(3, c)),
                                             .creatorUserId = n % 3 ? alice : peer,
                                             .currentRevisionId = revisions.back().revisionId,
                                             .currentSequence = revisionsEach,
                                             .createdAt = number * 10,
                                             .updatedAt = number * 10 + revisionsEach});
            }
            (void)QCoro::waitFor(
                storage->storeNotes(conversationNotes, EntityID<ConversationKind>(uuid(3, c)), 1));
        }
    }

    void pass() {
        projector->schedule();
        while (projector->isRunning()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    // What the pass reads from the store, row for row, and the projection it writes.
    QCoro::Task<> readAndWrite() {
        auto partners = co_await storage->cachedRelationships();
        benchmark::DoNotOptimize(partners);
        auto hidden = co_await storage->hiddenNoteIds();
        benchmark::DoNotOptimize(hidden);
        auto conversations = co_await storage->cachedConversationRows();
        for (const auto& row : conversations.value()) {
            auto cached = co_await storage->cachedNotes(row.conversation.conversationId);
            for (const Note& note : cached.value()) {
                auto revisions = co_await storage->cachedRevisions(note.noteId);
                benchmark::DoNotOptimize(revisions);
            }
        }
        (void)written.write(copyFolder);
    }

    static ProjectedStore& shared() {
        static ProjectedStore* made = [] {
            auto* store = new ProjectedStore;
            bench::atEnd([store] { delete store; });
            return store;
        }();
        return *made;
    }
};

// Both wait on the store's threads: compared by elapsed time.
void projectorPass(benchmark::State& state) {
    ProjectedStore& store = ProjectedStore::shared();
    for (auto _ : state) {
        store.pass();
    }
}

void storeRowsAndWrite(benchmark::State& state) {
    ProjectedStore& store = ProjectedStore::shared();
    for (auto _ : state) {
        QCoro::waitFor(store.readAndWrite());
    }
}

BENCHMARK(timelineRequest);
BENCHMARK(projectionRead);
BENCHMARK(largeEntryRender)->Unit(benchmark::kMillisecond);
BENCHMARK(compositeDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(projectorPass)->UseRealTime()->MinTime(orvi::bench::minTime(2))->Unit(benchmark::kMillisecond);
BENCHMARK(storeRowsAndWrite)->UseRealTime()->MinTime(orvi::bench::minTime(2))->Unit(benchmark::kMillisecond);

} // namespace

ORVI_RATIOS_MAIN({"timelineRequest", "projectionRead"}, {"largeEntryRender", "compositeDecode"},
                 {"projectorPass/min_time:2.000/real_time", "storeRowsAndWrite/min_time:2.000/real_time"});
