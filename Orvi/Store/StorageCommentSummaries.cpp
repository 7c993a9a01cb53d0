#include "Orvi/Store/Storage.h"

#include "Orvi/Store/StoreValues.h"

namespace orvi {

using namespace StoreValues;

namespace {

// The pairs of a two-column query of a text key and an integer value; other rows are skipped.
template <class... Values>
SQLiteResult<std::map<std::string, int64_t>> integersByKey(SQLiteConnection& db, std::string_view sql,
                                                           const Values&... values) {
    return mapped(rowsOf(
                      db, sql,
                      [](const SQLiteStatement& row) -> std::optional<std::pair<std::string, int64_t>> {
                          auto key = row.text(0);
                          const auto value = row.integer(1);
                          if (!key || !value) {
                              return std::nullopt;
                          }
                          return std::pair(std::move(*key), *value);
                      },
                      values...),
                  [](std::vector<std::pair<std::string, int64_t>> pairs) {
                      return std::map<std::string, int64_t>(std::make_move_iterator(pairs.begin()),
                                                            std::make_move_iterator(pairs.end()));
                  });
}

} // namespace

StoreTask<std::map<std::string, CommentSummary>> Storage::commentSummaries() {
    return perform([](SQLiteConnection& db) {
        return mapped(
            rowsOf(
                db,
                "SELECT noteId, count, latestCommentId, latestAuthorUserId, latestPreview, latestCreatedAt "
                "FROM NoteCommentSummary",
                [](const SQLiteStatement& row) -> std::optional<CommentSummary> {
                    auto noteId = row.text(0);
                    const auto count = row.integer(1);
                    auto latestCommentId = row.text(2);
                    auto latestAuthorUserId = row.text(3);
                    auto latestPreview = row.text(4);
                    const auto latestCreatedAt = row.integer(5);
                    if (!noteId || !count || !latestCommentId || !latestAuthorUserId || !latestPreview ||
                        !latestCreatedAt) {
                        return std::nullopt;
                    }
                    return CommentSummary{std::move(*noteId),          *count,
                                          std::move(*latestCommentId), std::move(*latestAuthorUserId),
                                          std::move(*latestPreview),   *latestCreatedAt};
                }),
            [](std::vector<CommentSummary> summaries) {
                std::map<std::string, CommentSummary> byNote;
                for (auto& summary : summaries) {
                    std::string noteId = summary.noteId;
                    byNote.insert_or_assign(std::move(noteId), std::move(summary));
                }
                return byNote;
            });
    });
}

StoreTask<void> Storage::storeCommentSummaries(std::vector<CommentSummary> summaries,
                                               std::vector<std::string> removing) {
    return write([summaries = std::move(summaries), removing = std::move(removing)](SQLiteConnection& db) {
        return then(
            eachOf(
                summaries,
                [&](const CommentSummary& each) {
                    return db.run(
                        "INSERT INTO NoteCommentSummary (noteId, count, latestCommentId, latestAuthorUserId, "
                        "latestPreview, latestCreatedAt) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (noteId) DO "
                        "UPDATE SET count = excluded.count, latestCommentId = excluded.latestCommentId, "
                        "latestAuthorUserId = excluded.latestAuthorUserId, "
                        "latestPreview = excluded.latestPreview, latestCreatedAt = excluded.latestCreatedAt",
                        each.noteId, each.count, each.latestCommentId, each.latestAuthorUserId,
                        each.latestPreview, each.latestCreatedAt);
                }),
            [&] {
                // Last, so that a note in both lists ends without a summary.
                if (removing.empty()) {
                    return SQLiteResult<void>();
                }
                return done(db.run("DELETE FROM NoteCommentSummary WHERE noteId IN "
                                   "(SELECT value FROM json_each(?))",
                                   jsonList(removing)));
            });
    });
}

StoreTask<std::map<std::string, int64_t>> Storage::commentReadTimes() {
    return perform([](SQLiteConnection& db) {
        return integersByKey(db, "SELECT noteId, readAt FROM CommentReadState");
    });
}

StoreTask<void> Storage::markCommentsRead(EntityID<NoteKind> noteId, int64_t at) {
    return write([noteId = std::move(noteId), at](SQLiteConnection& db) -> SQLiteResult<void> {
        const auto latest =
            db.integer("SELECT latestCreatedAt FROM NoteCommentSummary WHERE noteId = ?", noteId.rawValue);
        if (!latest) {
            return std::unexpected(latest.error());
        }
        // The latest comment counts as read even when the server's time for it is ahead of this clock.
        const int64_t readAt = std::max(at, latest->value_or(0));
        return done(db.run("INSERT INTO CommentReadState (noteId, readAt) VALUES (?, ?) "
                           "ON CONFLICT (noteId) DO UPDATE SET readAt = excluded.readAt",
                           noteId.rawValue, readAt));
    });
}

StoreTask<std::map<std::string, int64_t>> Storage::commentCounts() {
    return perform([](SQLiteConnection& db) {
        return integersByKey(db, "SELECT noteId, count(*) FROM NoteComment GROUP BY noteId");
    });
}

} // namespace orvi
