#include "Orvi/Store/Storage.h"

#include "Orvi/Store/StoreValues.h"
#include "OrviCore/Drawing/CommentLimits.h"

#include <algorithm>
#include <tuple>

namespace orvi {

using namespace StoreValues;

namespace {

constexpr std::string_view selectComment = "SELECT noteId, commentId, authorUserId, authorDeviceId, body, "
                                           "clientCreatedAt, state, sequence, roomId FROM NoteComment ";

std::string name(CommentState state) {
    return std::string(rawValue(state));
}

// A state name none of the five reads as blocked.
std::optional<NoteComment> comment(const SQLiteStatement& row) {
    auto noteId = row.text(0);
    auto commentId = row.text(1);
    auto authorUserId = row.text(2);
    auto authorDeviceId = row.text(3);
    auto body = row.text(4);
    const auto clientCreatedAt = row.integer(5);
    const auto state = row.text(6);
    if (!noteId || !commentId || !authorUserId || !authorDeviceId || !body || !clientCreatedAt || !state) {
        return std::nullopt;
    }
    return NoteComment{std::move(*noteId),
                       std::move(*commentId),
                       std::move(*authorUserId),
                       std::move(*authorDeviceId),
                       std::move(*body),
                       *clientCreatedAt,
                       commentStateNamed(*state).value_or(CommentState::blocked),
                       row.integer(7),
                       row.text(8)};
}

void inTimeOrder(std::vector<NoteComment>& comments) {
    std::ranges::sort(comments, {},
                      [](const NoteComment& each) { return std::tie(each.clientCreatedAt, each.commentId); });
}

template <class... Values>
SQLiteResult<std::vector<NoteComment>> inTimeOrder(SQLiteConnection& db, const std::string& where,
                                                   const Values&... values) {
    return mapped(rowsOf(db, std::string(selectComment) + where, comment, values...),
                  [](std::vector<NoteComment> comments) {
                      inTimeOrder(comments);
                      return comments;
                  });
}

SQLiteResult<void> insertComment(SQLiteConnection& db, const NoteComment& comment, int64_t receivedAt) {
    return done(
        db.run("INSERT INTO NoteComment (noteId, commentId, authorUserId, authorDeviceId, body, "
               "clientCreatedAt, state, sequence, roomId, receivedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               comment.noteId, comment.commentId, comment.authorUserId, comment.authorDeviceId, comment.body,
               comment.clientCreatedAt, name(comment.state), comment.sequence, comment.roomId, receivedAt));
}

// The captured comments of a pending revision move to `target` and leave it.
SQLiteResult<void> moveCaptured(SQLiteConnection& db, const std::string& pendingId, CommentState target) {
    return done(db.run("UPDATE NoteComment SET state = ?, pendingId = NULL WHERE pendingId = ? AND state = ?",
                       name(target), pendingId, name(CommentState::captured)));
}

// Marks the note's listed comments saved, whatever state they had.
SQLiteResult<void> markSaved(SQLiteConnection& db, const EntityID<NoteKind>& noteId,
                             const std::vector<std::string>& ids) {
    if (ids.empty()) {
        return {};
    }
    return done(db.run("UPDATE NoteComment SET state = ?, pendingId = NULL "
                       "WHERE noteId = ? AND commentId IN (SELECT value FROM json_each(?))",
                       name(CommentState::saved), noteId.rawValue, jsonList(ids)));
}

} // namespace

StoreTask<std::vector<NoteComment>> Storage::commentThread(EntityID<NoteKind> noteId) {
    return perform([noteId = std::move(noteId)](SQLiteConnection& db) {
        return mapped(rowsOf(db, std::string(selectComment) + "WHERE noteId = ?", comment, noteId.rawValue),
                      [](std::vector<NoteComment> thread) {
                          std::ranges::sort(thread, {}, [](const NoteComment& each) {
                              return std::tuple(!each.sequence.has_value(), each.sequence.value_or(0),
                                                each.clientCreatedAt, std::string_view(each.commentId));
                          });
                          return thread;
                      });
    });
}

StoreTask<std::vector<NoteComment>> Storage::comments(EntityID<NoteKind> noteId,
                                                      std::vector<CommentState> states) {
    return perform([noteId = std::move(noteId), states = std::move(states)](SQLiteConnection& db) {
        std::vector<std::string> names;
        for (const auto state : states) {
            names.push_back(name(state));
        }
        return inTimeOrder(db, "WHERE noteId = ? AND state IN (SELECT value FROM json_each(?))",
                           noteId.rawValue, jsonList(names));
    });
}

StoreTask<std::vector<NoteComment>> Storage::commentsToSend() {
    return perform([](SQLiteConnection& db) {
        // A captured comment whose pending revision is gone is posted on its own.
        return mapped(rowsOf(db,
                             std::string(selectComment) +
                                 "WHERE state = ? OR (state = ? AND (pendingId IS NULL OR pendingId NOT IN "
                                 "(SELECT pendingId FROM PendingRevision WHERE typeof(pendingId) = 'text')))",
                             comment, name(CommentState::queued), name(CommentState::captured)),
                      [](std::vector<NoteComment> comments) {
                          std::ranges::sort(comments, {}, [](const NoteComment& each) {
                              return std::tie(each.noteId, each.clientCreatedAt, each.commentId);
                          });
                          return comments;
                      });
    });
}

StoreTask<std::vector<NoteComment>> Storage::capturedComments(std::string pendingId) {
    return perform([pendingId = std::move(pendingId)](SQLiteConnection& db) {
        return inTimeOrder(db, "WHERE pendingId = ? AND state = ?", pendingId, name(CommentState::captured));
    });
}

StoreTask<Storage::ComposeOutcome> Storage::composeComment(NoteComment comment, bool skipRoomCheck,
                                                           int64_t receivedAt) {
    return write([comment = std::move(comment), skipRoomCheck,
                  receivedAt](SQLiteConnection& db) -> std::expected<ComposeOutcome, StorageError> {
        if (!skipRoomCheck) {
            const auto space = liveRoomHasSpace(db, comment.noteId, comment.body);
            if (!space) {
                return std::unexpected(space.error());
            }
            if (!*space) {
                return ComposeOutcome::threadFull;
            }
        }
        return converted(
            mapped(insertComment(db, comment, receivedAt), [] { return ComposeOutcome::stored; }));
    });
}

StoreTask<bool> Storage::receiveLiveComment(NoteComment comment, int64_t receivedAt) {
    return write([comment = std::move(comment),
                  receivedAt](SQLiteConnection& db) -> std::expected<bool, StorageError> {
        const auto existing = commentRow(db, comment.noteId, comment.commentId);
        if (!existing) {
            return std::unexpected(existing.error());
        }
        if (*existing) {
            return false;
        }
        const auto space = liveRoomHasSpace(db, comment.noteId, comment.body);
        if (!space || !*space) {
            return space;
        }
        return converted(mapped(insertComment(db, comment, receivedAt), [] { return true; }));
    });
}

StoreTask<void> Storage::storeSavedComments(std::vector<NoteComment> comments, EntityID<NoteKind>,
                                            int64_t receivedAt) {
    return write([comments = std::move(comments), receivedAt](SQLiteConnection& db) {
        // A comment already stored keeps its body and time of arrival; it only becomes saved.
        return eachOf(comments, [&](const NoteComment& each) {
            return db.run(
                "INSERT INTO NoteComment (noteId, commentId, authorUserId, authorDeviceId, body, "
                "clientCreatedAt, state, sequence, roomId, receivedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                "ON CONFLICT (noteId, commentId) DO UPDATE SET sequence = excluded.sequence, state = ?, "
                "pendingId = NULL",
                each.noteId, each.commentId, each.authorUserId, each.authorDeviceId, each.body,
                each.clientCreatedAt, name(each.state), each.sequence, each.roomId, receivedAt,
                name(CommentState::saved));
        });
    });
}

StoreTask<int64_t> Storage::queueLiveComments(EntityID<NoteKind> noteId) {
    return write([noteId = std::move(noteId)](SQLiteConnection& db) {
        return db.run("UPDATE NoteComment SET state = ? WHERE noteId = ? AND state = ?",
                      name(CommentState::queued), noteId.rawValue, name(CommentState::live));
    });
}

StoreTask<int64_t> Storage::queueStrandedLiveComments() {
    return write([](SQLiteConnection& db) {
        return db.run("UPDATE NoteComment SET state = ? WHERE state = ? AND noteId IN "
                      "(SELECT noteId FROM CachedNote WHERE currentSequence > 0)",
                      name(CommentState::queued), name(CommentState::live));
    });
}

StoreTask<void> Storage::discardLiveComments(EntityID<NoteKind> noteId) {
    return write([noteId = std::move(noteId)](SQLiteConnection& db) {
        return done(db.run("DELETE FROM NoteComment WHERE noteId = ? AND state = ?", noteId.rawValue,
                           name(CommentState::live)));
    });
}

StoreTask<void> Storage::settleCapturedComments(EntityID<NoteKind> noteId, std::string pendingId,
                                                std::optional<std::vector<std::string>> acceptedIds) {
    return write([noteId = std::move(noteId), pendingId = std::move(pendingId),
                  acceptedIds = std::move(acceptedIds)](SQLiteConnection& db) {
        return then(markSaved(db, noteId, acceptedIds.value_or(std::vector<std::string>{})), [&] {
            return moveCaptured(db, pendingId, acceptedIds ? CommentState::queued : CommentState::blocked);
        });
    });
}

StoreTask<void> Storage::requeueCapturedComments(std::string pendingId) {
    return write([pendingId = std::move(pendingId)](SQLiteConnection& db) {
        return moveCaptured(db, pendingId, CommentState::queued);
    });
}

StoreTask<void> Storage::releaseCapturedComments(std::string pendingId) {
    return write([pendingId = std::move(pendingId)](SQLiteConnection& db) {
        return moveCaptured(db, pendingId, CommentState::live);
    });
}

StoreTask<void> Storage::setCommentState(CommentState state, EntityID<NoteKind> noteId,
                                         std::vector<std::string> commentIds) {
    return write(
        [state, noteId = std::move(noteId), commentIds = std::move(commentIds)](SQLiteConnection& db) {
            if (state == CommentState::saved) {
                return markSaved(db, noteId, commentIds);
            }
            if (commentIds.empty()) {
                return SQLiteResult<void>();
            }
            return done(db.run("UPDATE NoteComment SET state = ? "
                               "WHERE noteId = ? AND commentId IN (SELECT value FROM json_each(?))",
                               name(state), noteId.rawValue, jsonList(commentIds)));
        });
}

StoreTask<void> Storage::recordCommentPost(EntityID<NoteKind> noteId, std::vector<std::string> sentIds,
                                           std::vector<std::string> acceptedIds,
                                           std::vector<NoteComment> returned) {
    return write([noteId = std::move(noteId), sentIds = std::move(sentIds),
                  acceptedIds = std::move(acceptedIds),
                  returned = std::move(returned)](SQLiteConnection& db) -> SQLiteResult<void> {
        // Only what was sent can be accepted.
        std::vector<std::string> accepted;
        std::ranges::copy_if(acceptedIds, std::back_inserter(accepted), [&](const std::string& id) {
            return std::ranges::find(sentIds, id) != sentIds.end();
        });
        if (auto saved = markSaved(db, noteId, accepted); !saved) {
            return saved;
        }
        const auto numbered = eachOf(returned, [&](const NoteComment& each) {
            return db.run("UPDATE NoteComment SET sequence = ? WHERE noteId = ? AND commentId = ?",
                          each.sequence, noteId.rawValue, each.commentId);
        });
        if (!numbered) {
            return numbered;
        }
        std::vector<std::string> refused;
        std::ranges::copy_if(sentIds, std::back_inserter(refused), [&](const std::string& id) {
            return std::ranges::find(acceptedIds, id) == acceptedIds.end();
        });
        if (refused.empty()) {
            return {};
        }
        return done(db.run("UPDATE NoteComment SET state = ? "
                           "WHERE noteId = ? AND commentId IN (SELECT value FROM json_each(?))",
                           name(CommentState::blocked), noteId.rawValue, jsonList(refused)));
    });
}

StoreTask<int64_t> Storage::requeueBlockedComments() {
    return write([](SQLiteConnection& db) {
        // A state name none of the five reads as blocked, so it is requeued with the blocked ones.
        return db.run("UPDATE NoteComment SET state = ? WHERE state NOT IN (?, ?, ?, ?)",
                      name(CommentState::queued), name(CommentState::live), name(CommentState::captured),
                      name(CommentState::queued), name(CommentState::saved));
    });
}

StoreTask<void> Storage::pruneSavedComments(EntityID<NoteKind> noteId, std::set<std::string> keeping) {
    return write([noteId = std::move(noteId), keeping = std::move(keeping)](SQLiteConnection& db) {
        return done(db.run("DELETE FROM NoteComment WHERE noteId = ? AND state = ? "
                           "AND commentId NOT IN (SELECT value FROM json_each(?))",
                           noteId.rawValue, name(CommentState::saved), jsonList(keeping)));
    });
}

std::expected<void, StorageError> Storage::captureLiveComments(SQLiteConnection& db,
                                                               const EntityID<NoteKind>& noteId,
                                                               const std::string& pendingId) {
    return converted(
        done(db.run("UPDATE NoteComment SET state = ?, pendingId = ? WHERE noteId = ? AND state = ?",
                    name(CommentState::captured), pendingId, noteId.rawValue, name(CommentState::live))));
}

std::expected<void, StorageError> Storage::forgetComments(SQLiteConnection& db,
                                                          const std::vector<std::string>& noteIds) {
    const std::string ids = jsonList(noteIds);
    for (const auto* table : {"NoteComment", "NoteCommentSummary", "CommentReadState"}) {
        // The table names are this code's own.
        if (auto deleted = db.run(std::string("DELETE FROM ") + table +
                                      " WHERE noteId IN (SELECT value FROM json_each(?))",
                                  ids);
            !deleted) {
            return std::unexpected(StorageError::make(deleted.error()));
        }
    }
    return {};
}

std::expected<std::optional<NoteComment>, StorageError>
Storage::commentRow(SQLiteConnection& db, const std::string& noteId, const std::string& commentId) {
    return converted(firstOf(db, std::string(selectComment) + "WHERE noteId = ? AND commentId = ?", comment,
                             noteId, commentId));
}

std::expected<bool, StorageError> Storage::liveRoomHasSpace(SQLiteConnection& db, const std::string& noteId,
                                                            std::string_view body) {
    // Past the limit of rows the room is full whatever their size, so no more are read.
    return converted(
        mapped(rowsOf(db, std::string(selectComment) + "WHERE noteId = ? AND state IN (?, ?) LIMIT ?",
                      comment, noteId, name(CommentState::live), name(CommentState::captured),
                      CommentLimits::maxLiveComments),
               [body](const std::vector<NoteComment>& held) { return LiveCommentPolicy::fits(held, body); }));
}

} // namespace orvi
