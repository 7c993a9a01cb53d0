#include "OrviDevServer/Endpoints/Comments.h"

#include "OrviCore/Drawing/CommentLimits.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/ServerContext.h"

#include <QString>

#include <algorithm>

namespace orvi::devserver {

namespace {

constexpr size_t mostCommentsAtOnce = 100;
constexpr size_t longestCommentId = 64;
constexpr qsizetype previewCharacters = 80;

bool isCommentId(std::string_view id) {
    return !id.empty() && id.size() <= longestCommentId && std::ranges::all_of(id, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

} // namespace

api::CommentDTO commentOf(const SQLiteStatement& row) {
    return {.commentId = row.text(0).value_or(""),
            .sequence = row.integer(1).value_or(0),
            .authorUserId = row.text(2).value_or(""),
            .authorDeviceId = row.text(3).value_or(""),
            .body = row.text(4).value_or(""),
            .clientCreatedAt = row.integer(5).value_or(0),
            .createdAt = row.integer(6).value_or(0),
            .roomId = row.text(7)};
}

std::expected<StoredComments, HTTPResponse> storeComments(Call& call, const std::string& noteId,
                                                          const std::vector<api::CommentInputDTO>& comments,
                                                          const std::optional<std::string>& roomId) {
    if (comments.size() > mostCommentsAtOnce) {
        return std::unexpected(validationError("at most 100 comments go at once"));
    }
    if (roomId) {
        return std::unexpected(refusal(404, "NOT_FOUND", "no live room holds these comments"));
    }
    for (const auto& comment : comments) {
        const bool ownAuthor = (!comment.authorUserId || *comment.authorUserId == call.caller.userId) &&
                               (!comment.authorDeviceId || *comment.authorDeviceId == call.caller.deviceId) &&
                               comment.authorUserId.has_value() == comment.authorDeviceId.has_value();
        if (!isCommentId(comment.commentId) || CommentLimits::rejection(comment.body) || !ownAuthor) {
            return std::unexpected(
                validationError("a comment needs an identifier, a body within the limits and its "
                                "own author"));
        }
    }
    auto& database = call.server->database;
    const int64_t now = call.server->clock.now();
    StoredComments stored;
    for (const auto& comment : comments) {
        auto holder = firstRow(
            database.query("SELECT author_user_id FROM comments WHERE note_id = ? AND comment_id = ?", noteId,
                           comment.commentId),
            [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
        if (!holder) {
            return std::unexpected(databaseFailure());
        }
        if (*holder && **holder != call.caller.userId) {
            continue;
        }
        if (!*holder &&
            !database.run("INSERT INTO comments (note_id, comment_id, sequence, author_user_id, "
                          "author_device_id, body, client_created_at, created_at, room_id) VALUES (?1, ?2, "
                          "(SELECT coalesce(max(sequence), 0) + 1 FROM comments WHERE note_id = ?1), ?3, "
                          "?4, ?5, ?6, ?7, ?8)",
                          noteId, comment.commentId, call.caller.userId, call.caller.deviceId, comment.body,
                          comment.clientCreatedAt, now, roomId)) {
            return std::unexpected(databaseFailure());
        }
        auto kept =
            firstRow(database.query("SELECT comment_id, sequence, author_user_id, author_device_id, body, "
                                    "client_created_at, created_at, room_id FROM comments WHERE note_id = ? "
                                    "AND comment_id = ?",
                                    noteId, comment.commentId),
                     commentOf);
        if (!kept || !*kept) {
            return std::unexpected(databaseFailure());
        }
        stored.acceptedCommentIds.push_back(comment.commentId);
        stored.comments.push_back(std::move(**kept));
    }
    return stored;
}

SQLiteResult<std::optional<api::CommentSummaryDTO>> commentSummary(SQLiteConnection& database,
                                                                   const std::string& noteId) {
    auto count = database.integer("SELECT count(*) FROM comments WHERE note_id = ?", noteId);
    if (!count) {
        return std::unexpected(count.error());
    }
    auto newest =
        firstRow(database.query("SELECT comment_id, sequence, author_user_id, author_device_id, body, "
                                "client_created_at, created_at, room_id FROM comments WHERE note_id = ? "
                                "ORDER BY sequence DESC LIMIT 1",
                                noteId),
                 commentOf);
    if (!newest) {
        return std::unexpected(newest.error());
    }
    if (!*newest) {
        return std::optional<api::CommentSummaryDTO>();
    }
    const auto& comment = **newest;
    auto text = QString::fromStdString(comment.body);
    if (text.size() > previewCharacters) {
        text.truncate(previewCharacters);
        if (text.back().isHighSurrogate()) {
            text.chop(1);
        }
    }
    const auto preview = text.toStdString();
    return api::CommentSummaryDTO{
        count->value_or(0),
        {comment.commentId, comment.sequence, comment.authorUserId, preview, comment.createdAt}};
}

} // namespace orvi::devserver
