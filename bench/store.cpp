// The local store beside SQLite and the file system alone, on real files: the notes cache end to end
// through Storage (thread hops and row mapping included) beside the same statements prepared once in
// the C API, opening and migrating a store beside plain opens and backup copies, and staged file
// writes beside write, fsync and rename.
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Store/FileStore.h"
#include "Orvi/Store/OrviModel.h"
#include "Orvi/Store/Storage.h"
#include "bench/Iterations.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/RatioReport.h"

namespace {

using namespace orvi;
namespace fs = std::filesystem;

constexpr int noteCount = 1000;
constexpr int revisionsPerNote = 10;
constexpr int commentCount = 20000;
const EntityID<ConversationKind> conversationId = "conversation";

struct Data {
    std::vector<Note> notes;
    std::vector<std::vector<Revision>> revisions; // per note
    std::vector<NoteComment> comments;
};

const Data& data() {
    static const Data built = [] {
        Data data;
        for (int note = 0; note < noteCount; ++note) {
            const EntityID<NoteKind> noteId("note-" + std::to_string(note));
            data.notes.push_back(
                {.noteId = noteId,
                 .conversationId = EntityID<ConversationKind>(conversationId),
                 .creatorUserId = "user-" + std::to_string(note % 7),
                 .backgroundColor = 0xFFFFFFFF,
                 .currentRevisionId = noteId.rawValue + "-r" + std::to_string(revisionsPerNote),
                 .currentSequence = revisionsPerNote,
                 .createdAt = 1'700'000'000'000 + note,
                 .updatedAt = 1'700'000'100'000 + note});
            auto& revisions = data.revisions.emplace_back();
            for (int sequence = 1; sequence <= revisionsPerNote; ++sequence) {
                revisions.push_back(
                    {.revisionId = EntityID<RevisionKind>(noteId.rawValue + "-r" + std::to_string(sequence)),
                     .noteId = EntityID<NoteKind>(noteId),
                     .sequence = sequence,
                     .baseSequence = sequence - 1,
                     .authorUserId = "user-" + std::to_string(sequence % 3),
                     .authorDeviceId = "device",
                     .contentHash = std::string(64, 'a'),
                     .createdAt = 1'700'000'000'000 + sequence});
            }
        }
        for (int comment = 0; comment < commentCount; ++comment) {
            data.comments.push_back({"note-" + std::to_string(comment % noteCount),
                                     "comment-" + std::to_string(comment), "user", "device",
                                     "a comment of a few words", comment, CommentState::saved, comment});
        }
        return data;
    }();
    return built;
}

// A fixture that could not be made stops the program: a bench over an incomplete store would
// measure nothing a person waits on.
void required(bool made, const char* what) {
    if (!made) {
        std::fprintf(stderr, "the store bench could not make %s\n", what);
        std::exit(1);
    }
}

QTemporaryDir& folder() {
    static QTemporaryDir temporary;
    return temporary;
}

fs::path file(const std::string& name) {
    return fs::path(folder().path().toStdString()) / name / "Orvi.sqlite";
}

// A current store holding the comments, made through Storage so that both sides get the same file.
fs::path storeWithComments(const std::string& name) {
    const fs::path path = file(name);
    if (!fs::exists(path)) {
        auto storage = Storage::open(path, OrviModel::versions());
        required(storage.has_value(), "a current store");
        required(QCoro::waitFor((*storage)->storeSavedComments(data().comments, "", 1)).has_value(),
                 "the comments");
    }
    return path;
}

// Whether every write and read went through.
QCoro::Task<bool> notesThroughStorage(Storage& storage) {
    const Data& all = data();
    const auto notesStored = co_await storage.storeNotes(all.notes, conversationId, 1);
    if (!notesStored) {
        co_return false;
    }
    for (int note = 0; note < noteCount; ++note) {
        const auto revisionsStored =
            co_await storage.storeRevisions(all.revisions[note], all.notes[note].noteId, 1);
        if (!revisionsStored) {
            co_return false;
        }
    }
    const auto notes = co_await storage.cachedNotes(conversationId);
    if (!notes || notes->size() != noteCount) {
        co_return false;
    }
    for (const Note& note : *notes) {
        const auto revisions = co_await storage.cachedRevisions(note.noteId);
        if (!revisions || revisions->size() != revisionsPerNote) {
            co_return false;
        }
        benchmark::DoNotOptimize(revisions);
    }
    const auto counts = co_await storage.commentCounts();
    benchmark::DoNotOptimize(counts);
    co_return counts.has_value();
}

void StorageNotes(benchmark::State& state) {
    auto storage = std::move(*Storage::open(storeWithComments("storage"), OrviModel::versions()));
    for (auto _ : state) {
        if (!QCoro::waitFor(notesThroughStorage(*storage))) {
            state.SkipWithError("a write or read of the store failed");
            return;
        }
    }
}
BENCHMARK(StorageNotes)->Unit(benchmark::kMillisecond)->Iterations(orvi::bench::iterations(3))->UseRealTime();

// The same statements with SQLite alone: prepared once, values bound per row, the same transactions
// and the same settings, every column of the read rows fetched.
class Plain {
  public:
    explicit Plain(const fs::path& path) {
        sqlite3_open_v2(path.c_str(), &writer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(writer, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr,
                     nullptr);
        sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    ~Plain() {
        for (auto* statement : statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(reader);
        sqlite3_close(writer);
    }

    sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        statements.push_back(statement);
        return statement;
    }
    static void run(sqlite3_stmt* statement) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
        }
        sqlite3_reset(statement);
    }
    static void text(sqlite3_stmt* statement, int index, const std::string& value) {
        sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    static void optionalText(sqlite3_stmt* statement, int index, const std::optional<std::string>& value) {
        value ? text(statement, index, *value) : (void)sqlite3_bind_null(statement, index);
    }
    static void optionalInteger(sqlite3_stmt* statement, int index, const std::optional<int64_t>& value) {
        value ? (void)sqlite3_bind_int64(statement, index, *value)
              : (void)sqlite3_bind_null(statement, index);
    }
    // The note's columns of the first version, in the order of their table, cached at 1.
    static void firstVersionNote(sqlite3_stmt* statement, const Note& note) {
        text(statement, 1, note.noteId);
        text(statement, 2, note.conversationId);
        text(statement, 3, note.creatorUserId);
        optionalText(statement, 4, note.backgroundMediaId);
        optionalInteger(statement, 5, note.backgroundColor);
        optionalText(statement, 6, note.currentRevisionId);
        sqlite3_bind_int64(statement, 7, note.currentSequence);
        sqlite3_bind_int64(statement, 8, note.createdAt);
        sqlite3_bind_int64(statement, 9, note.updatedAt);
        sqlite3_bind_int64(statement, 10, 1);
    }
    // Reads every column of every row, as a caller must.
    static int64_t fetch(sqlite3_stmt* statement) {
        int64_t touched = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                touched += sqlite3_column_type(statement, column) == SQLITE_INTEGER
                               ? sqlite3_column_int64(statement, column)
                               : sqlite3_column_bytes(statement, column);
            }
        }
        sqlite3_reset(statement);
        return touched;
    }

    sqlite3* writer = nullptr;
    sqlite3* reader = nullptr;
    std::vector<sqlite3_stmt*> statements;
};

void SQLiteNotes(benchmark::State& state) {
    Plain plain(storeWithComments("plain"));
    sqlite3* w = plain.writer;
    sqlite3* r = plain.reader;
    auto* begin = plain.prepare(w, "BEGIN IMMEDIATE");
    auto* commit = plain.prepare(w, "COMMIT");
    auto* beginRead = plain.prepare(r, "BEGIN");
    auto* commitRead = plain.prepare(r, "COMMIT");
    auto* dropRevisions = plain.prepare(
        w,
        "DELETE FROM CachedRevision WHERE noteId IN (SELECT noteId FROM CachedNote WHERE conversationId = ? "
        "AND noteId NOT IN (SELECT value FROM json_each(?)))");
    auto* dropNotes = plain.prepare(
        w,
        "DELETE FROM CachedNote WHERE conversationId = ? AND noteId NOT IN (SELECT value FROM json_each(?))");
    auto* upsertNote = plain.prepare(
        w,
        "INSERT INTO CachedNote (noteId, conversationId, creatorUserId, backgroundMediaId, backgroundColor, "
        "currentRevisionId, currentSequence, createdAt, updatedAt, cachedAt, backgroundIsPaper) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (noteId) DO UPDATE SET "
        "conversationId = excluded.conversationId, creatorUserId = excluded.creatorUserId, "
        "backgroundMediaId = excluded.backgroundMediaId, backgroundColor = excluded.backgroundColor, "
        "currentRevisionId = excluded.currentRevisionId, currentSequence = excluded.currentSequence, "
        "createdAt = excluded.createdAt, updatedAt = excluded.updatedAt, cachedAt = excluded.cachedAt, "
        "backgroundIsPaper = excluded.backgroundIsPaper");
    auto* dropOtherRevisions = plain.prepare(
        w,
        "DELETE FROM CachedRevision WHERE noteId = ? AND revisionId NOT IN (SELECT value FROM json_each(?))");
    auto* upsertRevision = plain.prepare(
        w,
        "INSERT INTO CachedRevision (revisionId, noteId, sequence, baseSequence, authorUserId, "
        "authorDeviceId, "
        "liveSessionId, roomId, contentHash, createdAt, cachedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (revisionId) DO UPDATE SET noteId = excluded.noteId, sequence = excluded.sequence, "
        "baseSequence = excluded.baseSequence, authorUserId = excluded.authorUserId, "
        "authorDeviceId = excluded.authorDeviceId, liveSessionId = excluded.liveSessionId, "
        "roomId = excluded.roomId, contentHash = excluded.contentHash, createdAt = excluded.createdAt, "
        "cachedAt = excluded.cachedAt");
    auto* selectNotes = plain.prepare(
        r,
        "SELECT noteId, conversationId, creatorUserId, backgroundMediaId, backgroundColor, "
        "currentRevisionId, "
        "currentSequence, createdAt, updatedAt, backgroundIsPaper FROM CachedNote WHERE conversationId = ? "
        "ORDER BY updatedAt DESC");
    auto* selectRevisions =
        plain.prepare(r, "SELECT revisionId, noteId, sequence, baseSequence, authorUserId, authorDeviceId, "
                         "liveSessionId, roomId, "
                         "contentHash, createdAt FROM CachedRevision WHERE noteId = ? ORDER BY sequence");
    auto* countComments = plain.prepare(r, "SELECT noteId, count(*) FROM NoteComment GROUP BY noteId");

    const Data& all = data();
    for (auto _ : state) {
        std::string kept = "[";
        for (const Note& note : all.notes) {
            kept += (kept.size() > 1 ? ",\"" : "\"") + note.noteId.rawValue + "\"";
        }
        kept += "]";
        Plain::run(begin);
        for (auto* drop : {dropRevisions, dropNotes}) {
            Plain::text(drop, 1, conversationId);
            Plain::text(drop, 2, kept);
            Plain::run(drop);
        }
        for (const Note& note : all.notes) {
            Plain::firstVersionNote(upsertNote, note);
            sqlite3_bind_int64(upsertNote, 11, note.backgroundIsPaper ? 1 : 0);
            Plain::run(upsertNote);
        }
        Plain::run(commit);
        for (int index = 0; index < noteCount; ++index) {
            const auto& revisions = all.revisions[index];
            std::string revisionIds = "[";
            for (const Revision& revision : revisions) {
                revisionIds += (revisionIds.size() > 1 ? ",\"" : "\"") + revision.revisionId.rawValue + "\"";
            }
            revisionIds += "]";
            Plain::run(begin);
            Plain::text(dropOtherRevisions, 1, all.notes[index].noteId);
            Plain::text(dropOtherRevisions, 2, revisionIds);
            Plain::run(dropOtherRevisions);
            for (const Revision& revision : revisions) {
                Plain::text(upsertRevision, 1, revision.revisionId);
                Plain::text(upsertRevision, 2, revision.noteId);
                sqlite3_bind_int64(upsertRevision, 3, revision.sequence);
                sqlite3_bind_int64(upsertRevision, 4, revision.baseSequence);
                Plain::text(upsertRevision, 5, revision.authorUserId);
                Plain::text(upsertRevision, 6, revision.authorDeviceId);
                Plain::optionalText(upsertRevision, 7, revision.liveSessionId);
                Plain::optionalText(upsertRevision, 8, revision.roomId);
                Plain::text(upsertRevision, 9, revision.contentHash);
                sqlite3_bind_int64(upsertRevision, 10, revision.createdAt);
                sqlite3_bind_int64(upsertRevision, 11, 1);
                Plain::run(upsertRevision);
            }
            Plain::run(commit);
        }
        Plain::run(beginRead);
        Plain::text(selectNotes, 1, conversationId);
        std::vector<std::string> noteIds;
        while (sqlite3_step(selectNotes) == SQLITE_ROW) {
            noteIds.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(selectNotes, 0)));
            for (int column = 1; column < 10; ++column) {
                benchmark::DoNotOptimize(sqlite3_column_type(selectNotes, column) == SQLITE_INTEGER
                                             ? sqlite3_column_int64(selectNotes, column)
                                             : sqlite3_column_bytes(selectNotes, column));
            }
        }
        sqlite3_reset(selectNotes);
        Plain::run(commitRead);
        for (const auto& noteId : noteIds) {
            Plain::run(beginRead);
            Plain::text(selectRevisions, 1, noteId);
            benchmark::DoNotOptimize(Plain::fetch(selectRevisions));
            Plain::run(commitRead);
        }
        Plain::run(beginRead);
        benchmark::DoNotOptimize(Plain::fetch(countComments));
        Plain::run(commitRead);
    }
}
BENCHMARK(SQLiteNotes)->Unit(benchmark::kMillisecond)->Iterations(orvi::bench::iterations(3))->UseRealTime();

// A current store holding the notes, revisions and comments.
fs::path fullStore() {
    const fs::path path = storeWithComments("opened");
    static const bool filled = [&] {
        auto storage = Storage::open(path, OrviModel::versions());
        required(storage.has_value() && QCoro::waitFor(notesThroughStorage(**storage)), "the full store");
        return true;
    }();
    (void)filled;
    return path;
}

void StorageOpen(benchmark::State& state) {
    const fs::path path = fullStore();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Storage::open(path, OrviModel::versions()));
    }
}
BENCHMARK(StorageOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();

void SQLiteOpen(benchmark::State& state) {
    const fs::path path = fullStore();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        sqlite3_stmt* version = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
        sqlite3_step(version);
        benchmark::DoNotOptimize(sqlite3_column_int64(version, 0));
        sqlite3_finalize(version);
        sqlite3_close(db);
    }
}
BENCHMARK(SQLiteOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A store of the first version with the notes and revisions, kept aside to be copied. The store
// writes its notes with the columns of the current version (the first had no backgroundIsPaper),
// so the notes go in through SQLite with the first version's columns.
const fs::path& versionOneStore() {
    static const fs::path path = [] {
        const fs::path made = file("version-1");
        const Data& all = data();
        {
            auto storage = Storage::open(made, {OrviModel::versions().front()});
            required(storage.has_value(), "a store of the first version");
            for (int note = 0; note < noteCount; ++note) {
                required(
                    QCoro::waitFor((*storage)->storeRevisions(all.revisions[note], all.notes[note].noteId, 1))
                        .has_value(),
                    "the first version's revisions");
            }
        }
        Plain plain(made);
        auto* insert = plain.prepare(
            plain.writer, "INSERT INTO CachedNote (noteId, conversationId, creatorUserId, "
                          "backgroundMediaId, backgroundColor, currentRevisionId, currentSequence, "
                          "createdAt, updatedAt, cachedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        required(insert != nullptr, "the first version's note insert");
        required(sqlite3_exec(plain.writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK,
                 "a transaction");
        for (const Note& note : all.notes) {
            Plain::firstVersionNote(insert, note);
            required(sqlite3_step(insert) == SQLITE_DONE, "the first version's notes");
            sqlite3_reset(insert);
        }
        required(sqlite3_exec(plain.writer, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK,
                 "the first version's notes");
        return made;
    }();
    return path;
}

fs::path freshCopy(const fs::path& of, const std::string& name) {
    const fs::path copy = file(name);
    fs::remove_all(copy.parent_path());
    fs::create_directories(copy.parent_path());
    fs::copy_file(of, copy);
    return copy;
}

void StorageMigration(benchmark::State& state) {
    const fs::path& versionOne = versionOneStore();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path path = freshCopy(versionOne, "migrating");
        state.ResumeTiming();
        auto migrated = Storage::open(path, OrviModel::versions());
        if (!migrated) {
            state.SkipWithError("the store did not migrate");
            return;
        }
        benchmark::DoNotOptimize(migrated);
    }
}
BENCHMARK(StorageMigration)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(orvi::bench::iterations(10))
    ->UseRealTime();

void SQLiteBackupCopies(benchmark::State& state) {
    const fs::path& versionOne = versionOneStore();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path path = freshCopy(versionOne, "copied");
        state.ResumeTiming();
        for (int copy = 0; copy < 3; ++copy) {
            const fs::path target = path.parent_path() / ("copy-" + std::to_string(copy));
            sqlite3* source = nullptr;
            sqlite3* destination = nullptr;
            sqlite3_open_v2(path.c_str(), &source, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            sqlite3_open_v2(target.c_str(), &destination,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            sqlite3_close(destination);
            sqlite3_close(source);
        }
    }
}
BENCHMARK(SQLiteBackupCopies)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(orvi::bench::iterations(10))
    ->UseRealTime();

std::string bytesOf(int64_t size) {
    std::string bytes(static_cast<size_t>(size), '\0');
    for (size_t index = 0; index < bytes.size(); ++index) {
        bytes[index] = static_cast<char>(index * 131);
    }
    return bytes;
}

void FileStoreWrite(benchmark::State& state) {
    const std::string bytes = bytesOf(state.range(0));
    const fs::path base = fs::path(folder().path().toStdString()) / "files";
    const FileStore store(base / "data", base / "cache");
    for (auto _ : state) {
        if (!store.write(bytes, "picture", FileStore::Area::photos)) {
            state.SkipWithError("write failed");
        }
    }
}
BENCHMARK(FileStoreWrite)->Arg(64 << 10)->Arg(4 << 20)->Unit(benchmark::kMicrosecond)->UseRealTime();

void PlainFileWrite(benchmark::State& state) {
    const std::string bytes = bytesOf(state.range(0));
    const fs::path folderPath = fs::path(folder().path().toStdString()) / "plain";
    fs::create_directories(folderPath);
    const fs::path staged = folderPath / "staged";
    const fs::path target = folderPath / "picture";
    for (auto _ : state) {
        const int descriptor = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (::write(descriptor, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(descriptor) != 0 || ::close(descriptor) != 0 ||
            ::rename(staged.c_str(), target.c_str()) != 0) {
            state.SkipWithError("write failed");
        }
    }
}
BENCHMARK(PlainFileWrite)->Arg(64 << 10)->Arg(4 << 20)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

// Storage resumes its callers through the event loop of their thread.
ORVI_QT_RATIOS_MAIN(QCoreApplication,
                    {"StorageNotes/iterations:3/real_time", "SQLiteNotes/iterations:3/real_time", "<= 1.3"},
                    {"StorageOpen/real_time", "SQLiteOpen/real_time"},
                    {"StorageMigration/iterations:10/real_time",
                     "SQLiteBackupCopies/iterations:10/real_time"},
                    {"FileStoreWrite/65536/real_time", "PlainFileWrite/65536/real_time"},
                    {"FileStoreWrite/4194304/real_time", "PlainFileWrite/4194304/real_time"})
