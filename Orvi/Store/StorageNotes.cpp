#include "Orvi/Store/Storage.h"

#include "Orvi/Store/StoreValues.h"

namespace orvi {

using namespace StoreValues;

namespace {

constexpr std::string_view selectNote =
    "SELECT noteId, conversationId, creatorUserId, backgroundMediaId, backgroundColor, currentRevisionId, "
    "currentSequence, createdAt, updatedAt, backgroundIsPaper FROM CachedNote ";
constexpr std::string_view selectRevision =
    "SELECT revisionId, noteId, sequence, baseSequence, authorUserId, authorDeviceId, liveSessionId, roomId, "
    "contentHash, createdAt FROM CachedRevision ";

std::optional<Note> note(const SQLiteStatement& row) {
    auto noteId = row.text(0);
    auto conversationId = row.text(1);
    auto creatorUserId = row.text(2);
    const auto currentSequence = row.integer(6);
    const auto createdAt = row.integer(7);
    const auto updatedAt = row.integer(8);
    if (!noteId || !conversationId || !creatorUserId || !currentSequence || !createdAt || !updatedAt) {
        return std::nullopt;
    }
    return Note{
        .noteId = EntityID<NoteKind>(std::move(*noteId)),
        .conversationId = EntityID<ConversationKind>(std::move(*conversationId)),
        .creatorUserId = std::move(*creatorUserId),
        .backgroundMediaId = row.text(3),
        .backgroundColor = row.integer(4),
        .currentRevisionId = row.text(5),
        .currentSequence = *currentSequence,
        .createdAt = *createdAt,
        .updatedAt = *updatedAt,
        .backgroundIsPaper = row.integer(9) == 1,
    };
}

std::optional<Revision> revision(const SQLiteStatement& row) {
    auto revisionId = row.text(0);
    auto noteId = row.text(1);
    const auto sequence = row.integer(2);
    const auto baseSequence = row.integer(3);
    auto authorUserId = row.text(4);
    auto authorDeviceId = row.text(5);
    auto contentHash = row.text(8);
    const auto createdAt = row.integer(9);
    if (!revisionId || !noteId || !sequence || !baseSequence || !authorUserId || !authorDeviceId ||
        !contentHash || !createdAt) {
        return std::nullopt;
    }
    return Revision{
        .revisionId = EntityID<RevisionKind>(std::move(*revisionId)),
        .noteId = EntityID<NoteKind>(std::move(*noteId)),
        .sequence = *sequence,
        .baseSequence = *baseSequence,
        .authorUserId = std::move(*authorUserId),
        .authorDeviceId = std::move(*authorDeviceId),
        .liveSessionId = row.text(6),
        .roomId = row.text(7),
        .contentHash = std::move(*contentHash),
        .createdAt = *createdAt,
    };
}

SQLiteResult<void> upsertNote(SQLiteConnection& db, const Note& note, int64_t cachedAt) {
    return done(db.run(
        "INSERT INTO CachedNote (noteId, conversationId, creatorUserId, backgroundMediaId, backgroundColor, "
        "currentRevisionId, currentSequence, createdAt, updatedAt, cachedAt, backgroundIsPaper) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (noteId) DO UPDATE SET "
        "conversationId = excluded.conversationId, creatorUserId = excluded.creatorUserId, "
        "backgroundMediaId = excluded.backgroundMediaId, backgroundColor = excluded.backgroundColor, "
        "currentRevisionId = excluded.currentRevisionId, currentSequence = excluded.currentSequence, "
        "createdAt = excluded.createdAt, updatedAt = excluded.updatedAt, cachedAt = excluded.cachedAt, "
        "backgroundIsPaper = excluded.backgroundIsPaper",
        note.noteId.rawValue, note.conversationId.rawValue, note.creatorUserId, note.backgroundMediaId,
        note.backgroundColor, note.currentRevisionId, note.currentSequence, note.createdAt, note.updatedAt,
        cachedAt, note.backgroundIsPaper));
}

SQLiteResult<void> upsertRevision(SQLiteConnection& db, const Revision& revision, int64_t cachedAt) {
    return done(db.run(
        "INSERT INTO CachedRevision (revisionId, noteId, sequence, baseSequence, authorUserId, "
        "authorDeviceId, "
        "liveSessionId, roomId, contentHash, createdAt, cachedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (revisionId) DO UPDATE SET noteId = excluded.noteId, sequence = excluded.sequence, "
        "baseSequence = excluded.baseSequence, authorUserId = excluded.authorUserId, "
        "authorDeviceId = excluded.authorDeviceId, liveSessionId = excluded.liveSessionId, "
        "roomId = excluded.roomId, contentHash = excluded.contentHash, createdAt = excluded.createdAt, "
        "cachedAt = excluded.cachedAt",
        revision.revisionId.rawValue, revision.noteId.rawValue, revision.sequence, revision.baseSequence,
        revision.authorUserId, revision.authorDeviceId, revision.liveSessionId, revision.roomId,
        revision.contentHash, revision.createdAt, cachedAt));
}

} // namespace

StoreTask<std::optional<Note>> Storage::cachedNote(EntityID<NoteKind> noteId) {
    return perform([noteId = std::move(noteId)](SQLiteConnection& db) {
        return firstOf(db, std::string(selectNote) + "WHERE noteId = ?", note, noteId.rawValue);
    });
}

StoreTask<std::vector<Note>> Storage::cachedNotes(EntityID<ConversationKind> conversationId) {
    return perform([conversationId = std::move(conversationId)](SQLiteConnection& db) {
        return rowsOf(db, std::string(selectNote) + "WHERE conversationId = ? ORDER BY updatedAt DESC", note,
                      conversationId.rawValue);
    });
}

StoreTask<void> Storage::storeNote(Note note, int64_t cachedAt) {
    return write(
        [note = std::move(note), cachedAt](SQLiteConnection& db) { return upsertNote(db, note, cachedAt); });
}

StoreTask<void> Storage::storeNotes(std::vector<Note> notes, EntityID<ConversationKind> conversationId,
                                    int64_t cachedAt) {
    return write([notes = std::move(notes), conversationId = std::move(conversationId),
                  cachedAt](SQLiteConnection& db) -> SQLiteResult<void> {
        const std::string keptIds =
            jsonList(notes | std::views::transform([](const Note& note) { return note.noteId.rawValue; }));
        // The notes that drop out go with their revisions.
        if (auto dropped =
                db.run("DELETE FROM CachedRevision WHERE noteId IN (SELECT noteId FROM CachedNote "
                       "WHERE conversationId = ? AND noteId NOT IN (SELECT value FROM json_each(?)))",
                       conversationId.rawValue, keptIds);
            !dropped) {
            return std::unexpected(dropped.error());
        }
        if (auto dropped = db.run("DELETE FROM CachedNote WHERE conversationId = ? "
                                  "AND noteId NOT IN (SELECT value FROM json_each(?))",
                                  conversationId.rawValue, keptIds);
            !dropped) {
            return std::unexpected(dropped.error());
        }
        return eachOf(notes, [&](const Note& each) { return upsertNote(db, each, cachedAt); });
    });
}

StoreTask<void> Storage::removeCachedNote(EntityID<NoteKind> noteId) {
    return write([noteId = std::move(noteId)](SQLiteConnection& db) {
        return then(done(db.run("DELETE FROM CachedRevision WHERE noteId = ?", noteId.rawValue)),
                    [&] { return done(db.run("DELETE FROM CachedNote WHERE noteId = ?", noteId.rawValue)); });
    });
}

StoreTask<std::vector<Revision>> Storage::cachedRevisions(EntityID<NoteKind> noteId) {
    return perform([noteId = std::move(noteId)](SQLiteConnection& db) {
        return rowsOf(db, std::string(selectRevision) + "WHERE noteId = ? ORDER BY sequence", revision,
                      noteId.rawValue);
    });
}

StoreTask<void> Storage::storeRevision(Revision revision, int64_t cachedAt) {
    return write([revision = std::move(revision), cachedAt](SQLiteConnection& db) {
        return upsertRevision(db, revision, cachedAt);
    });
}

StoreTask<void> Storage::storeRevisions(std::vector<Revision> revisions, EntityID<NoteKind> noteId,
                                        int64_t cachedAt) {
    return write([revisions = std::move(revisions), noteId = std::move(noteId),
                  cachedAt](SQLiteConnection& db) -> SQLiteResult<void> {
        if (revisions.empty()) {
            return {};
        }
        if (auto dropped =
                db.run("DELETE FROM CachedRevision WHERE noteId = ? "
                       "AND revisionId NOT IN (SELECT value FROM json_each(?))",
                       noteId.rawValue, jsonList(revisions | std::views::transform([](const Revision& each) {
                                                     return each.revisionId.rawValue;
                                                 })));
            !dropped) {
            return std::unexpected(dropped.error());
        }
        return eachOf(revisions, [&](const Revision& each) { return upsertRevision(db, each, cachedAt); });
    });
}

StoreTask<std::set<std::string>> Storage::currentRevisionIds() {
    return perform(
        [](SQLiteConnection& db) { return textSet(db, "SELECT currentRevisionId FROM CachedNote"); });
}

StoreTask<Storage::ActivityShape> Storage::activityShape(EntityID<UserKind> userId) {
    return perform([userId = std::move(userId)](SQLiteConnection& db) -> SQLiteResult<ActivityShape> {
        const auto created =
            db.integer("SELECT count(*) FROM CachedNote WHERE creatorUserId = ?", userId.rawValue);
        if (!created) {
            return std::unexpected(created.error());
        }
        const auto most =
            db.integer("SELECT max(authored) FROM (SELECT count(*) AS authored FROM CachedRevision "
                       "WHERE authorUserId = ? AND typeof(noteId) = 'text' GROUP BY noteId)",
                       userId.rawValue);
        if (!most) {
            return std::unexpected(most.error());
        }
        return ActivityShape{created->value_or(0), *most};
    });
}

} // namespace orvi
