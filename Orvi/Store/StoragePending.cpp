#include "Orvi/Store/Storage.h"

#include "Orvi/Store/StoreValues.h"
#include "OrviCore/Drawing/DraftEnvelope.h"

namespace orvi {

using namespace StoreValues;

namespace {

constexpr std::string_view selectPending =
    "SELECT pendingId, noteId, baseSequence, payload, state, attempts, "
    "lastFailure, liveSessionId, roomId, createdAt, updatedAt "
    "FROM PendingRevision ";

// Any state text but the two known ones reads as blocked; none when a required value is missing.
std::optional<PendingRevisionRecord> pendingRecord(const SQLiteStatement& row) {
    auto pendingId = row.text(0);
    auto noteId = row.text(1);
    const auto baseSequence = row.integer(2);
    auto payload = row.blob(3);
    const auto state = row.text(4);
    const auto attempts = row.integer(5);
    const auto createdAt = row.integer(9);
    const auto updatedAt = row.integer(10);
    if (!pendingId || !noteId || !baseSequence || !payload || !state || !attempts || !createdAt ||
        !updatedAt) {
        return std::nullopt;
    }
    const auto known = fromRawValue<PendingState>(*state);
    return PendingRevisionRecord{
        .pendingId = std::move(*pendingId),
        .noteId = EntityID<NoteKind>(std::move(*noteId)),
        .baseSequence = *baseSequence,
        .payload = std::move(*payload),
        .state =
            known == PendingState::queued || known == PendingState::sending ? *known : PendingState::blocked,
        .attempts = *attempts,
        .lastFailure = row.text(6),
        .liveSessionId = row.text(7),
        .roomId = row.text(8),
        .createdAt = *createdAt,
        .updatedAt = *updatedAt,
    };
}

SQLiteResult<void> upsertPending(SQLiteConnection& db, const PendingRevisionRecord& record) {
    return done(
        db.run("INSERT INTO PendingRevision (pendingId, noteId, baseSequence, payload, state, attempts, "
               "lastFailure, "
               "liveSessionId, roomId, createdAt, updatedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
               "ON CONFLICT (pendingId) DO UPDATE SET noteId = excluded.noteId, baseSequence = "
               "excluded.baseSequence, "
               "payload = excluded.payload, state = excluded.state, attempts = excluded.attempts, "
               "lastFailure = excluded.lastFailure, liveSessionId = excluded.liveSessionId, roomId = "
               "excluded.roomId, "
               "createdAt = excluded.createdAt, updatedAt = excluded.updatedAt",
               record.pendingId, record.noteId.rawValue, record.baseSequence, SQLiteBlob{record.payload},
               rawValue(record.state), record.attempts, record.lastFailure, record.liveSessionId,
               record.roomId, record.createdAt, record.updatedAt));
}

// The saved draft without the marks that were sent and with an empty undo log; nothing to do when
// there is no draft or it holds no bytes.
std::expected<void, StorageError> trimDraft(SQLiteConnection& db, const std::string& draftKey,
                                            const std::set<std::string>& sentMarkIds, int64_t updatedAt) {
    const auto payload = firstOf(
        db, "SELECT payload FROM DrawingDraft WHERE draftKey = ?",
        [](const SQLiteStatement& row) { return row.blob(0); }, draftKey);
    if (!payload) {
        return std::unexpected(StorageError::make(payload.error()));
    }
    if (!*payload || (*payload)->empty()) {
        return {};
    }
    const auto decoded = DraftEnvelope::decode(**payload);
    if (!decoded) {
        return std::unexpected(StorageError::failed("draft decoding"));
    }
    std::vector<Mark> pending;
    for (const Mark& mark : decoded->pending()) {
        if (!sentMarkIds.contains(mark.id())) {
            pending.push_back(mark);
        }
    }
    const DrawingDraft trimmed(decoded->background, decoded->committed, std::move(pending), {},
                               decoded->liveSessionID, decoded->roomID, decoded->dismissed(),
                               decoded->sealed());
    const auto encoded = DraftEnvelope::encode(trimmed);
    if (!encoded) {
        return std::unexpected(StorageError::failed("draft encoding"));
    }
    return converted(done(db.run("UPDATE DrawingDraft SET payload = ?, updatedAt = ? WHERE draftKey = ?",
                                 SQLiteBlob{*encoded}, updatedAt, draftKey)));
}

} // namespace

StoreTask<std::optional<DraftRecord>> Storage::draft(std::string key) {
    return perform([key = std::move(key)](SQLiteConnection& db) {
        return firstOf(
            db, "SELECT payload, updatedAt FROM DrawingDraft WHERE draftKey = ?",
            [&key](const SQLiteStatement& row) -> std::optional<DraftRecord> {
                auto payload = row.blob(0);
                const auto updatedAt = row.integer(1);
                if (!payload || !updatedAt) {
                    return std::nullopt;
                }
                return DraftRecord{key, std::move(*payload), *updatedAt};
            },
            key);
    });
}

StoreTask<void> Storage::saveDraft(DraftRecord draft) {
    return write([draft = std::move(draft)](SQLiteConnection& db) {
        return done(db.run("INSERT INTO DrawingDraft (draftKey, payload, updatedAt) VALUES (?, ?, ?) "
                           "ON CONFLICT (draftKey) DO UPDATE SET payload = excluded.payload, "
                           "updatedAt = excluded.updatedAt",
                           draft.draftKey, SQLiteBlob{draft.payload}, draft.updatedAt));
    });
}

StoreTask<void> Storage::removeDraft(std::string key) {
    return write([key = std::move(key)](SQLiteConnection& db) {
        return done(db.run("DELETE FROM DrawingDraft WHERE draftKey = ?", key));
    });
}

StoreTask<void> Storage::enqueuePendingRevision(PendingRevisionRecord record) {
    return write([record = std::move(record)](SQLiteConnection& db) { return upsertPending(db, record); });
}

StoreTask<std::vector<PendingRevisionRecord>> Storage::pendingRevisions(std::optional<PendingState> state) {
    return perform([state](SQLiteConnection& db) {
        const std::string order = " ORDER BY createdAt, pendingId";
        if (!state) {
            return rowsOf(db, std::string(selectPending) + order, pendingRecord);
        }
        // Every text that reads as blocked belongs to the blocked part of the queue, not only "BLOCKED".
        if (*state == PendingState::blocked) {
            return rowsOf(db, std::string(selectPending) + "WHERE state NOT IN (?, ?)" + order, pendingRecord,
                          rawValue(PendingState::queued), rawValue(PendingState::sending));
        }
        return rowsOf(db, std::string(selectPending) + "WHERE state = ?" + order, pendingRecord,
                      rawValue(*state));
    });
}

StoreTask<std::set<std::string>> Storage::waitingNoteIds() {
    return perform([](SQLiteConnection& db) {
        return textSet(db, "SELECT DISTINCT noteId FROM PendingRevision WHERE state IN (?, ?)",
                       rawValue(PendingState::queued), rawValue(PendingState::sending));
    });
}

StoreTask<void> Storage::removePendingRevision(std::string pendingId) {
    return write([pendingId = std::move(pendingId)](SQLiteConnection& db) {
        return done(db.run("DELETE FROM PendingRevision WHERE pendingId = ?", pendingId));
    });
}

StoreTask<std::optional<PendingRevisionRecord>> Storage::pendingRevision(std::string pendingId) {
    return perform([pendingId = std::move(pendingId)](SQLiteConnection& db) {
        return firstOf(db, std::string(selectPending) + "WHERE pendingId = ?", pendingRecord, pendingId);
    });
}

StoreTask<void> Storage::enqueuePendingRevision(PendingRevisionRecord record, std::string draftKey,
                                                std::set<std::string> sentMarkIds) {
    return write(
        [record = std::move(record), draftKey = std::move(draftKey),
         sentMarkIds = std::move(sentMarkIds)](SQLiteConnection& db) -> std::expected<void, StorageError> {
            if (auto queued = upsertPending(db, record); !queued) {
                return std::unexpected(StorageError::make(queued.error()));
            }
            if (auto captured = captureLiveComments(db, record.noteId, record.pendingId); !captured) {
                return captured;
            }
            return trimDraft(db, draftKey, sentMarkIds, record.updatedAt);
        });
}

StoreTask<void> Storage::hideNote(EntityID<NoteKind> noteId) {
    return write([noteId = std::move(noteId)](SQLiteConnection& db) {
        return done(db.run("INSERT INTO HiddenNote (noteId) VALUES (?) ON CONFLICT (noteId) DO NOTHING",
                           noteId.rawValue));
    });
}

StoreTask<void> Storage::unhideNote(EntityID<NoteKind> noteId) {
    return write([noteId = std::move(noteId)](SQLiteConnection& db) {
        return done(db.run("DELETE FROM HiddenNote WHERE noteId = ?", noteId.rawValue));
    });
}

StoreTask<std::set<std::string>> Storage::hiddenNoteIds() {
    return perform([](SQLiteConnection& db) { return textSet(db, "SELECT noteId FROM HiddenNote"); });
}

StoreTask<void> Storage::setLastSync(std::string resource, int64_t at) {
    return write([resource = std::move(resource), at](SQLiteConnection& db) {
        return done(db.run("INSERT INTO SyncState (resourceKey, lastSyncedAt) VALUES (?, ?) "
                           "ON CONFLICT (resourceKey) DO UPDATE SET lastSyncedAt = excluded.lastSyncedAt",
                           resource, at));
    });
}

StoreTask<std::optional<int64_t>> Storage::lastSync(std::string resource) {
    return perform([resource = std::move(resource)](SQLiteConnection& db) {
        return db.integer("SELECT lastSyncedAt FROM SyncState WHERE resourceKey = ?", resource);
    });
}

} // namespace orvi
