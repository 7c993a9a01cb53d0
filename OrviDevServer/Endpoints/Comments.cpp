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

HTTPResponse invalidComments() {
    return validationError("a comment needs an identifier, a body within the limits and its own author, or "
                           "an author who drew in its live room");
}

bool isCommentId(std::string_view id) {
    return !id.empty() && id.size() <= longestCommentId && std::ranges::all_of(id, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

struct Author {
    std::string userId;
    std::string deviceId;

    bool operator==(const Author&) const = default;
};

// Whether the device took part in the note's live room: joined to one of its sessions, or either
// side of an invitation into it that was accepted (its inviter at once).
SQLiteResult<bool> tookPart(SQLiteConnection& database, const std::string& roomId, const std::string& noteId,
                            const Author& author) {
    auto found = database.integer(
        "SELECT count(*) FROM ("
        " SELECT members.user_id, members.device_id FROM live_members members JOIN live_sessions sessions"
        "  USING (session_id) JOIN notes ON notes.conversation_id = sessions.conversation_id"
        "  WHERE sessions.room_id = ?1 AND notes.note_id = ?2"
        "  AND (sessions.note_id IS NULL OR sessions.note_id = ?2)"
        " UNION ALL SELECT from_user_id, from_device_id FROM live_invites WHERE room_id = ?1 AND note_id = ?2"
        " UNION ALL SELECT to_user_id, to_device_id FROM live_invites WHERE room_id = ?1 AND note_id = ?2"
        "  AND accepted_at IS NOT NULL"
        ") WHERE user_id = ?3 AND device_id = ?4",
        roomId, noteId, author.userId, author.deviceId);
    if (!found) {
        return std::unexpected(found.error());
    }
    return found->value_or(0) > 0;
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
    auto& database = call.server->database;
    const Author caller{call.caller.userId, call.caller.deviceId};
    if (roomId) {
        auto member = tookPart(database, *roomId, noteId, caller);
        if (!member) {
            return std::unexpected(databaseFailure());
        }
        if (!*member) {
            return std::unexpected(
                refusal(404, "NOT_FOUND", "no live room of this note holds these comments"));
        }
    }
    // A comment written in a live room may be handed in by any device of that room, under its author,
    // so that it reaches the thread from whichever device posts the room's drawing.
    std::vector<Author> authors;
    for (const auto& comment : comments) {
        const bool named = comment.authorUserId.has_value();
        if (named != comment.authorDeviceId.has_value() || !isCommentId(comment.commentId) ||
            CommentLimits::rejection(comment.body)) {
            return std::unexpected(invalidComments());
        }
        Author author = named ? Author{*comment.authorUserId, *comment.authorDeviceId} : caller;
        if (author != caller) {
            if (!roomId) {
                return std::unexpected(invalidComments());
            }
            auto member = tookPart(database, *roomId, noteId, author);
            if (!member) {
                return std::unexpected(databaseFailure());
            }
            if (!*member) {
                return std::unexpected(invalidComments());
            }
        }
        authors.push_back(std::move(author));
    }
    const int64_t now = call.server->clock.now();
    StoredComments stored;
    for (size_t index = 0; index < comments.size(); ++index) {
        const auto& comment = comments[index];
        const auto& author = authors[index];
        auto holder = firstRow(
            database.query("SELECT author_user_id FROM comments WHERE note_id = ? AND comment_id = ?", noteId,
                           comment.commentId),
            [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
        if (!holder) {
            return std::unexpected(databaseFailure());
        }
        if (*holder && **holder != author.userId) {
            continue;
        }
        if (!*holder &&
            !database.run("INSERT INTO comments (note_id, comment_id, sequence, author_user_id, "
                          "author_device_id, body, client_created_at, created_at, room_id) VALUES (?1, ?2, "
                          "(SELECT coalesce(max(sequence), 0) + 1 FROM comments WHERE note_id = ?1), ?3, "
                          "?4, ?5, ?6, ?7, ?8)",
                          noteId, comment.commentId, author.userId, author.deviceId, comment.body,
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
